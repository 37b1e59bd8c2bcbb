// SPDX-License-Identifier: Apache-2.0
// Presentation spaces: painting a window into its top-level framebuffer.
#include "kernel/dos.h"
#include "pm/core.h"
#include "pm/driver.h"
#include "pm/gfx/font.h"
#include "pm/painter.h"
#include "pm/theme.h"

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

// What an HPS names while it is open: a painter on the framebuffer of the
// window's top-level window, which stays locked until the space is closed.
struct PaintSpace {
    HWND hwnd = 0;
    HWND top = 0;
    std::shared_ptr<Framebuffer> framebuffer;
    std::unique_lock<std::recursive_mutex> framebufferLock;
    std::unique_ptr<Painter> painter;
};

std::map<HPS, std::unique_ptr<PaintSpace>>& Spaces() {
    static std::map<HPS, std::unique_ptr<PaintSpace>> spaces;
    return spaces;
}
HPS nextSpace = 1;

// A window with no top-level framebuffer (the desktop, an object window)
// paints into a scratch surface that nobody shows.
std::shared_ptr<Framebuffer> ScratchFramebuffer() {
    static auto scratch = std::make_shared<Framebuffer>();
    return scratch;
}

HPS OpenSpace(HWND hwnd) {
    auto space = std::make_unique<PaintSpace>();
    space->hwnd = hwnd;
    int originX = 0, originYTop = 0, width = 1, height = 1;
    int topWidth = 1, topHeight = 1;
    gfx::Rect clip{0, 0, 0, 0};
    {
        LayerLock lock(LayerMutex());
        Window* w = hwnd == HWND_DESKTOP ? nullptr : FindWindowLocked(hwnd);
        if (hwnd != HWND_DESKTOP && !w) return 0;
        Window* top = w ? TopLevelLocked(w) : nullptr;
        if (top && top->parent == HWND_DESKTOP) {
            if (!top->surface) top->surface = std::make_shared<Framebuffer>();
            space->framebuffer = top->surface;
            space->top = top->hwnd;
            topWidth = std::max<LONG>(top->cx, 1);
            topHeight = std::max<LONG>(top->cy, 1);
            // Window position inside its top-level window, from the top left.
            POINTL origin = ScreenOriginLocked(w);
            POINTL topOrigin = ScreenOriginLocked(top);
            originX = origin.x - topOrigin.x;
            originYTop = top->cy - (origin.y - topOrigin.y) - w->cy;
            width = w->cx;
            height = w->cy;
            // Clipped to the window and every parent up to the top.
            clip = gfx::Rect{originX, originYTop, width, height};
            for (Window* p = w; p != top;) {
                p = FindWindowLocked(p->parent);
                if (!p) break;
                POINTL po = ScreenOriginLocked(p);
                gfx::Rect pr{po.x - topOrigin.x, top->cy - (po.y - topOrigin.y) - p->cy, p->cx, p->cy};
                clip = gfx::Intersect(clip, pr);
            }
        } else {
            space->framebuffer = ScratchFramebuffer();
            if (w) {
                width = w->cx;
                height = w->cy;
            }
        }
    }
    // The framebuffer is locked only after the layer's lock is released: the
    // order is framebuffer first, then the layer (painters call the layer).
    space->framebufferLock = std::unique_lock(space->framebuffer->mutex);
    gfx::Surface& surface = space->framebuffer->surface;
    if (space->top && (surface.Width() != topWidth || surface.Height() != topHeight)) {
        surface.Resize(topWidth, topHeight, theme::kDialogFace);
        space->framebuffer->changed.Add(surface.Bounds());
    } else if (!space->top && surface.Width() == 0) {
        surface.Resize(1, 1);
    }
    // The painter draws only inside its clip, and the driver reads nothing
    // before the space is closed.
    if (space->top) space->framebuffer->changed.Add(gfx::Intersect(clip, surface.Bounds()));
    space->painter = std::make_unique<Painter>(surface, originX, originYTop, width, height, clip);
    LayerLock lock(LayerMutex());
    HPS hps = nextSpace++;
    Spaces()[hps] = std::move(space);
    return hps;
}

BOOL CloseSpace(HPS hps) {
    std::unique_ptr<PaintSpace> space;
    {
        LayerLock lock(LayerMutex());
        auto it = Spaces().find(hps);
        if (it == Spaces().end()) return FALSE;
        space = std::move(it->second);
        Spaces().erase(it);
    }
    HWND top = space->top;
    space.reset();  // unlocks the framebuffer
    if (top && Driver()) Driver()->Present(top);
    return TRUE;
}

}  // namespace

Painter* PainterFromPS(HPS hps) {
    LayerLock lock(LayerMutex());
    auto it = Spaces().find(hps);
    return it == Spaces().end() ? nullptr : it->second->painter.get();
}

}  // namespace pm

using namespace pm;

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* prclPaint) {
    CritSecGate();
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (!w) return 0;
        w->needsPaint = false;
        ++w->paintsBegun;
        if (prclPaint) *prclPaint = RECTL{0, 0, w->cx, w->cy};
    }
    return OpenSpace(hwnd);
}

BOOL WinEndPaint(HPS hps) {
    CritSecGate();
    return CloseSpace(hps);
}

HPS WinGetPS(HWND hwnd) {
    CritSecGate();
    return OpenSpace(hwnd);
}

BOOL WinReleasePS(HPS hps) {
    CritSecGate();
    return CloseSpace(hps);
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, COLOR lColor) {
    CritSecGate();
    Painter* painter = PainterFromPS(hps);
    if (!painter || !prcl) return FALSE;
    painter->FillColor(*prcl, lColor);
    return TRUE;
}

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, RECTL* prcl, COLOR clrFore, COLOR, ULONG flCmd) {
    CritSecGate();
    Painter* painter = PainterFromPS(hps);
    if (!painter || !prcl || !lpchText) return 0;
    const std::string_view text(lpchText, cchText < 0 ? std::strlen(lpchText) : static_cast<size_t>(cchText));
    painter->TextInRect(*prcl, text, flCmd, theme::ColorToRgb(clrFore));
    return static_cast<LONG>(text.size());
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfm) {
    CritSecGate();
    if (!pfm || lMetricsLength <= 0 || !PainterFromPS(hps)) return FALSE;
    FONTMETRICS metrics{};
    gfx::Font::System().FillFontMetrics(metrics);
    std::memcpy(pfm, &metrics, std::min<size_t>(static_cast<size_t>(lMetricsLength), sizeof metrics));
    return TRUE;
}
