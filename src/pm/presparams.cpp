// SPDX-License-Identifier: Apache-2.0
// Presentation parameters: the font a window draws in, set on the window
// itself.
#include "kernel/dos.h"
#include "pm/core.h"

#include <cstring>
#include <string>
#include <string_view>

namespace pm {

// Copies the name under the lock and compares it afterwards. An unknown window leaves the name
// empty and gets the system font.
const gfx::Font& WindowFont(HWND hwnd) {
    std::string fontNameSize;
    {
        LayerLock lock(LayerMutex());
        if (Window* w = FindWindowLocked(hwnd)) fontNameSize = w->fontNameSize;
    }
    // The face follows the first dot, as in "10.System Monospaced". Without a dot, npos + 1 wraps
    // to 0 and substr takes the whole string, which the next line's test for a dot then turns
    // down.
    const std::string_view face = std::string_view(fontNameSize).substr(fontNameSize.find('.') + 1);
    if (fontNameSize.find('.') != std::string::npos && face == "System Monospaced") return gfx::Font::FixedPitch();
    return gfx::Font::System();
}

}  // namespace pm

using namespace pm;

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    CritSecGate();
    if (id != PP_FONTNAMESIZE || !pbParam) return FALSE;
    const char* value = static_cast<const char*>(pbParam);
    // Stops at cbParam bytes, so the value needs no terminator.
    std::string text(value, strnlen(value, cbParam));
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (!w || w->destroying) return FALSE;
        w->fontNameSize = std::move(text);
    }
    // Sent after the lock is released, so a handler can call WindowFont, which takes it.
    WinSendMsg(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), nullptr);
    return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id, ULONG cbBuf, PVOID pbBuf) {
    CritSecGate();
    if (id != PP_FONTNAMESIZE || !pbBuf) return 0;
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    // Never truncates: a 12-character name needs 13 bytes for its terminator, though 12 is
    // returned.
    if (!w || w->fontNameSize.empty() || w->fontNameSize.size() + 1 > cbBuf) return 0;
    std::memcpy(pbBuf, w->fontNameSize.c_str(), w->fontNameSize.size() + 1);
    return static_cast<ULONG>(w->fontNameSize.size());
}
