// SPDX-License-Identifier: Apache-2.0
// Message boxes: a modal dialog made on the spot from the text, the caption
// and the style, answering with the MBID_* of the button pressed.
#include "kernel/dos.h"
#include "pm/dialog.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/gfx/text_layout.h"
#include "pm/msgbox_icon.h"
#include "pm/painter.h"
#include "pm/testing_hooks.h"

#include <algorithm>

namespace pm {

namespace {

constexpr const char* kIconClass = "#MessageBoxIcon";
constexpr ULONG kButtonsMask = 0x000F;
constexpr ULONG kDefaultButtonMask = 0x0F00;
// Text wraps at about this many average characters.
constexpr int kWrapCharacters = 48;

struct ButtonSpec {
    USHORT id;
    const char* label;
};

std::vector<ButtonSpec> ButtonsOf(ULONG style) {
    switch (style & kButtonsMask) {
        case MB_OKCANCEL:
            return {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}};
        case MB_RETRYCANCEL:
            return {{MBID_RETRY, "Retry"}, {MBID_CANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{MBID_ABORT, "Abort"}, {MBID_RETRY, "Retry"}, {MBID_IGNORE, "Ignore"}};
        case MB_YESNO:
            return {{MBID_YES, "Yes"}, {MBID_NO, "No"}};
        case MB_YESNOCANCEL:
            return {{MBID_YES, "Yes"}, {MBID_NO, "No"}, {MBID_CANCEL, "Cancel"}};
        case MB_CANCEL:
            return {{MBID_CANCEL, "Cancel"}};
        case MB_ENTER:
            return {{MBID_ENTER, "Enter"}};
        default:
            return {{MBID_OK, "OK"}};
    }
}

MRESULT MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: {
            LayerLock lock(LayerMutex());
            if (Window* w = FindWindowLocked(hwnd)) w->messageBox = true;
            return MRFROMLONG(FALSE);
        }
        case WM_COMMAND: {
            // A button answers with its own id. Esc and Close (DID_CANCEL)
            // answer Cancel where the box has it; a box with OK alone takes
            // them as OK; other boxes must be answered with a button.
            USHORT id = SHORT1FROMMP(mp1);
            if (id >= MBID_OK && id <= MBID_ENTER && WinWindowFromID(hwnd, id)) {
                WinDismissDlg(hwnd, id);
            } else if (id == DID_CANCEL && WinWindowFromID(hwnd, MBID_OK) && !WinWindowFromID(hwnd, MBID_CANCEL)) {
                WinDismissDlg(hwnd, MBID_OK);
            }
            return nullptr;
        }
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT IconProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    RECTL r{};
    HPS hps = WinBeginPaint(hwnd, 0, &r);
    if (Painter* painter = PainterFromPS(hps)) {
        int size = static_cast<int>(std::min(r.xRight - r.xLeft, r.yTop - r.yBottom));
        std::vector<std::uint32_t> pixels = RenderMessageBoxIcon(WinQueryWindowULong(hwnd, QWL_STYLE), size);
        painter->Fill(r, theme::kDialogFace);
        painter->Icon(0, 0, size, size, gfx::ImageView{pixels.data(), size, size});
    }
    WinEndPaint(hps);
    return nullptr;
}

// The box centred over the owner's window when that is shown, else on the
// screen, and kept on the screen.
void Centre(DialogLayout& layout, HWND owner) {
    DialogFrameMetrics m = DialogFrameMetricsFor(layout.frameFlags);
    LONG cx = layout.clientCx + 2 * m.border, cy = layout.clientCy + 2 * m.border + m.titleBar;
    LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    RECTL over{0, 0, screenCx, screenCy};
    {
        LayerLock lock(LayerMutex());
        Window* top = TopLevelLocked(FindWindowLocked(owner));
        if (top && top->parent == HWND_DESKTOP && IsShowingLocked(top)) {
            over = RECTL{top->x, top->y, top->x + top->cx, top->y + top->cy};
        }
    }
    layout.x = std::clamp<LONG>((over.xLeft + over.xRight - cx) / 2, 0, std::max<LONG>(screenCx - cx, 0));
    layout.y = std::clamp<LONG>((over.yBottom + over.yTop - cy) / 2, 0, std::max<LONG>(screenCy - cy, 0));
}

DialogLayout LayOut(const std::string& text, const std::string& caption, USHORT id, ULONG style, HWND owner) {
    const gfx::Font& font = gfx::Font::System();
    const LONG margin = gfx::Scaled(12), gap = gfx::Scaled(10), spacing = gfx::Scaled(8);
    const LONG lineHeight = font.MaxBaselineExt();
    const bool hasIcon = (style & kMessageBoxIconMask) != MB_NOICON;
    const LONG iconSize = hasIcon ? gfx::Scaled(32) : 0;

    // The text at its natural width up to the wrapping width; the static
    // gets a little more room than its longest line, so it wraps the same way.
    LONG wrapWidth = kWrapCharacters * font.AverageCharWidth();
    std::vector<std::string> lines = gfx::WrapText(text, wrapWidth);
    LONG textWidth = 0;
    for (const std::string& line : lines) textWidth = std::max<LONG>(textWidth, font.TextWidth(line));
    textWidth += font.AverageCharWidth();
    LONG textHeight = std::max<LONG>(1, static_cast<LONG>(lines.size())) * lineHeight;

    std::vector<ButtonSpec> buttons = ButtonsOf(style);
    LONG buttonHeight = lineHeight + gfx::Scaled(10);
    LONG buttonWidth = gfx::Scaled(72);
    for (const ButtonSpec& b : buttons) {
        buttonWidth = std::max<LONG>(buttonWidth, font.TextWidth(b.label) + gfx::Scaled(24));
    }
    LONG rowWidth = static_cast<LONG>(buttons.size()) * buttonWidth + static_cast<LONG>(buttons.size() - 1) * spacing;

    LONG contentHeight = std::max(iconSize, textHeight);
    LONG textLeft = margin + (hasIcon ? iconSize + gap : 0);

    DialogLayout layout;
    layout.title = caption;
    layout.id = id;
    layout.clientCx = std::max(textLeft + textWidth + margin, rowWidth + 2 * margin);
    layout.clientCy = margin + buttonHeight + gap + contentHeight + margin;
    LONG contentTop = layout.clientCy - margin;

    if (hasIcon) {
        layout.items.push_back({kIconClass, 0, "", WS_VISIBLE | (style & kMessageBoxIconMask), margin,
                                contentTop - iconSize, iconSize, iconSize});
    }
    // A short text stands level with the middle of the icon.
    LONG textTop = contentTop - (contentHeight - textHeight) / 2;
    layout.items.push_back({WC_STATIC, kMessageBoxTextId, text, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
                            textLeft, textTop - textHeight, textWidth, textHeight});
    // The style names the default button; one it names that the box lacks leaves the first.
    size_t defaultButton = (style & kDefaultButtonMask) / MB_DEFBUTTON2;
    if (defaultButton >= buttons.size()) defaultButton = 0;
    layout.initialFocusId = buttons[defaultButton].id;
    LONG x = (layout.clientCx - rowWidth) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        ULONG buttonStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == defaultButton ? BS_DEFAULT : 0);
        layout.items.push_back(
            {WC_BUTTON, buttons[i].id, buttons[i].label, buttonStyle, x, margin, buttonWidth, buttonHeight});
        x += buttonWidth + spacing;
    }
    Centre(layout, owner);
    return layout;
}

}  // namespace

void RegisterMessageBoxClassesLocked() { RegisterClassLocked(WindowClass{kIconClass, IconProc, 0, 0}); }

}  // namespace pm

using namespace pm;

USHORT WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow, ULONG flStyle) {
    CritSecGate();
    if (USHORT answer = UnattendedMessageBoxAnswer()) return answer;
    if (hwndOwner == HWND_DESKTOP) hwndOwner = 0;
    // Every box stands on the desktop, whatever parent it is given, so that
    // it is a window of its own beside its owner.
    DialogLayout layout = LayOut(pszText ? pszText : "", pszCaption ? pszCaption : "", idWindow, flStyle, hwndOwner);
    std::shared_ptr<ModalRun> run;
    HWND box = OpenDialog(HWND_DESKTOP, hwndOwner, MessageBoxProc, layout, nullptr, true, run);
    if (!box) return MBID_ERROR;
    ULONG answer = RunModalLoop(box, run);
    WinDestroyWindow(box);
    // A box destroyed before it was answered has no answer.
    return answer ? static_cast<USHORT>(answer) : MBID_ERROR;
}
