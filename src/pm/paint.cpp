// Presentation spaces: painting a window into its top-level framebuffer.
#include "kernel/dos.h"
#include "pm/core.h"

namespace pm {
namespace {
struct PaintContext {
    HWND hwnd = 0;
};
std::map<HPS, PaintContext> spaces;
HPS nextSpace = 1;

HPS OpenSpace(HWND hwnd) {
    LayerLock lock(LayerMutex());
    if (!FindWindowLocked(hwnd) && hwnd != HWND_DESKTOP) return 0;
    HPS hps = nextSpace++;
    spaces[hps] = PaintContext{hwnd};
    return hps;
}

BOOL CloseSpace(HPS hps) {
    LayerLock lock(LayerMutex());
    return spaces.erase(hps) ? TRUE : FALSE;
}
}  // namespace
}  // namespace pm

using namespace pm;

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* prclPaint) {
    CritSecGate();
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (!w) return 0;
        w->needsPaint = false;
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

BOOL WinFillRect(HPS hps, const RECTL* prcl, COLOR) {
    CritSecGate();
    if (!prcl) return FALSE;
    LayerLock lock(LayerMutex());
    return spaces.count(hps) ? TRUE : FALSE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfm) {
    CritSecGate();
    if (!pfm || lMetricsLength <= 0) return FALSE;
    LayerLock lock(LayerMutex());
    return spaces.count(hps) ? TRUE : FALSE;
}
