// SPDX-License-Identifier: Apache-2.0
// Native events of the SDL display handed to the layer: keys, the mouse,
// and what the window manager does to the windows.
#include "pm/sdl/sdl_display.h"

#include <algorithm>

namespace pm::sdl {

void SdlDisplay::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_TEXTINPUT:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            keys_.OtherInput();
            break;
        default:
            break;
    }
    switch (event.type) {
        case SDL_KEYDOWN:
            Deliver(keys_.Press(event.key));
            break;
        case SDL_KEYUP:
            Deliver(keys_.Release(event.key));
            break;
        case SDL_TEXTINPUT:
            Deliver(keys_.Text(event.text.text));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            HandleButton(event.button);
            break;
        case SDL_MOUSEMOTION:
            HandleMotion(event.motion);
            break;
        case SDL_MOUSEWHEEL:
            HandleWheel(event.wheel);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPCOMPLETE:
            HandleDrop(event.drop);
            break;
        default:
            if (event.type == wakeEvent_) wakePending_ = false;
            break;
    }
}

void SdlDisplay::HandleWindowEvent(const SDL_WindowEvent& event) {
    const HWND hwnd = HwndOf(event.windowID);
    NativeWindow* native = Find(hwnd);
    if (!native) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            if (!native->Redraw()) ShowPicture(hwnd, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            keys_.KeyboardArrived(event.timestamp);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            AskToClose(hwnd);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // The user brought an iconified frame back.
            if (LayerMinimized(hwnd)) {
                WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            }
            break;
        case SDL_WINDOWEVENT_MOVED: {
            // The window manager placed the window elsewhere: the layer
            // follows, so that its idea of the screen is what the user sees.
            LayerRect rect;
            if (!native->ReportedMove(event.data1, event.data2, screenHeight_, rect))
                MovedByDisplay(hwnd, rect.x, rect.y);
            break;
        }
        default:
            break;
    }
}

// The native close button and the window manager's Alt+F4 close the window
// as its own system menu would; a window under a modal dialog stays.
void SdlDisplay::AskToClose(HWND hwnd) {
    if (!WinIsWindowEnabled(hwnd)) return;
    WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

// Where no window manager hands the keyboard on, the window that had it
// gives it to the layer's active window, else to the topmost shown one.
void SdlDisplay::HandOnKeyboard(const NativeWindow& leaving) {
    if (windowManager_ || !leaving.Shown() || !leaving.HasKeyboard()) return;
    for (HWND hwnd : TopLevelWindowsActiveFirst()) {
        NativeWindow* next = Find(hwnd);
        if (next && next != &leaving && next->Shown()) {
            next->TakeKeyboard();
            return;
        }
    }
}

void SdlDisplay::HandleButton(const SDL_MouseButtonEvent& event) {
    if (event.button != SDL_BUTTON_LEFT || event.which == SDL_TOUCH_MOUSEID) return;
    const HWND hwnd = HwndOf(event.windowID);
    NativeWindow* native = Find(hwnd);
    if (!native) return;
    const POINTL p = native->ScreenPoint(event.x, event.y, screenHeight_);
    InputEvent input;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        // The window the user pressed on is the topmost one on the screen;
        // the layer finds the window under the pointer by its own order, so
        // it must agree before the press arrives.
        RaiseTopLevel(hwnd);
        // The second press of a double click is the double click.
        input.kind = event.clicks % 2 == 0 ? InputEvent::Kind::DoubleClick : InputEvent::Kind::ButtonDown;
        dragWindow_ = hwnd;
        dragPoint_ = p;
    } else {
        // A drag ends where the pointer is.
        FollowDrag();
        dragWindow_ = 0;
        input.kind = InputEvent::Kind::ButtonUp;
    }
    input.x = p.x;
    input.y = p.y;
    Deliver({input});
}

void SdlDisplay::HandleMotion(const SDL_MouseMotionEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID) return;
    if (dragWindow_) {
        if (event.state & SDL_BUTTON_LMASK) FollowDrag();
        return;
    }
    // The pointer passing over a window: an open menu highlights what it rests on.
    const HWND hwnd = HwndOf(event.windowID);
    NativeWindow* native = Find(hwnd);
    if (!native) return;
    const POINTL p = native->ScreenPoint(event.x, event.y, screenHeight_);
    InputEvent input;
    input.kind = InputEvent::Kind::MouseMove;
    input.x = p.x;
    input.y = p.y;
    Deliver({input});
}

// A drag reports the pointer's own screen position, not the one in the
// window: a frame dragged by its title bar moves under the pointer, and SDL
// drops a motion that leaves the pointer where it was in the window, which
// is every motion that the frame has already followed. So the pointer is
// also watched while the button is held.
void SdlDisplay::FollowDrag() {
    if (!dragWindow_) return;
    if (!Find(dragWindow_)) {
        dragWindow_ = 0;
        return;
    }
    const POINTL p = NativeWindow::PointerNow(screenHeight_);
    if (p.x != dragPoint_.x || p.y != dragPoint_.y) DragTo(p);
}

void SdlDisplay::DragTo(POINTL point) {
    dragPoint_ = point;
    InputEvent input;
    input.kind = InputEvent::Kind::MouseMove;
    input.x = point.x;
    input.y = point.y;
    Deliver({input});
}

void SdlDisplay::HandleWheel(const SDL_MouseWheelEvent& event) {
    const HWND hwnd = HwndOf(event.windowID);
    NativeWindow* native = Find(hwnd);
    if (!native || event.y == 0 || event.which == SDL_TOUCH_MOUSEID) return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    POINTL p = native->ScreenPoint(x, y, screenHeight_);
    InputEvent input;
    input.kind = InputEvent::Kind::Wheel;
    input.x = p.x;
    input.y = p.y;
    // Positive steps turn the wheel away from the user, as SDL's do unless flipped.
    const int steps = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    input.wheel = static_cast<SHORT>(std::clamp(steps, -32767, 32767));
    Deliver({input});
}

// Files dragged from the desktop and dropped on a window. SDL hands them
// over one by one between the drop's begin and its end; the window gets
// them all at once, as the user dropped them.
void SdlDisplay::HandleDrop(const SDL_DropEvent& event) {
    const HWND hwnd = HwndOf(event.windowID);
    switch (event.type) {
        case SDL_DROPBEGIN:
            dropping_[hwnd].clear();
            break;
        case SDL_DROPFILE:
            if (event.file) dropping_[hwnd].push_back(event.file);
            break;
        case SDL_DROPCOMPLETE: {
            auto files = dropping_.extract(hwnd);
            if (files && !files.mapped().empty() && Find(hwnd)) {
                InputEvent input;
                input.kind = InputEvent::Kind::DropFile;
                input.dropWindow = hwnd;
                input.paths = std::move(files.mapped());
                Deliver({input});
            }
            break;
        }
        default:  // dropped text is no file
            break;
    }
    SDL_free(event.file);
}

void SdlDisplay::Deliver(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) DeliverInput(event);
}

}  // namespace pm::sdl
