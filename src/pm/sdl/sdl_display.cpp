// SPDX-License-Identifier: Apache-2.0
// The SDL display driver: opening the display, and the requests of the
// layer's threads carried out on the driver's thread.
#include "pm/sdl/sdl_display.h"

#include "pm/driver_calls.h"
#include "pm/gfx/font.h"
#include "pm/sdl/sdl_driver.h"
#include "pm/sdl/x11_drops.h"
#include "pm/sdl/x11_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pm {

namespace sdl {

namespace {

WindowRole RoleOf(const TopLevelInfo& info) {
    if (info.popup) return WindowRole::Popup;
    return info.dialog || info.owner ? WindowRole::Dialog : WindowRole::Normal;
}

LayerRect RectOf(const TopLevelInfo& info) { return {info.x, info.y, info.cx, info.cy}; }

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// VANTREL_SCALE when it names a sane scale; else the display's DPI against 96,
// in quarter steps and never below 1 (a 100 DPI screen draws as a 96 DPI one).
float ChooseScale() {
    if (const char* text = std::getenv("VANTREL_SCALE")) {
        char* end = nullptr;
        float scale = std::strtof(text, &end);
        if (end != text && *end == '\0' && scale >= 0.5f && scale <= 8.0f) return scale;
    }
    float diagonal = 0, horizontal = 0, vertical = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0 || !(horizontal > 0)) return 1.0f;
    return std::clamp(std::round(horizontal / 96.0f * 4.0f) / 4.0f, 1.0f, 4.0f);
}

// Closes the display when the thread that opened it ends, unless the driver
// is gone by then.
struct CloseAtThreadEnd {
    std::shared_ptr<SdlDisplay::Closer> closer;
    ~CloseAtThreadEnd() {
        if (!closer) return;
        std::lock_guard lock(closer->mutex);
        if (closer->display) closer->display->Close();
    }
};
thread_local CloseAtThreadEnd closeAtThreadEnd;

}  // namespace

SdlDisplay::~SdlDisplay() {
    if (closer_) {
        std::lock_guard lock(closer_->mutex);  // a closing thread finishes first
        closer_->display = nullptr;
    }
    if (OnDriverThread()) {
        Close();
    } else {
        // The process is ending on another thread while the driver's thread
        // still runs: SDL may not be called from here, and the display frees
        // the windows with the connection.
        for (auto& [hwnd, native] : windows_) (void)native.release();
    }
}

bool SdlDisplay::Open(std::string& error) {
    // SDL falls back to drawing on the console (KMS/DRM) when no window
    // system is there; a desktop program wants a desktop or nothing.
    if (!IsSet("SDL_VIDEODRIVER")) {
        if (IsSet("DISPLAY")) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        } else if (IsSet("WAYLAND_DISPLAY")) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        } else {
            error = "no display (DISPLAY is not set)";
            return false;
        }
    }
    // Fontconfig reads its configuration while SDL connects to the display.
    gfx::Font::LookUpSystemFontAhead();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");       // Ctrl+C ends the program as before
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // not a game: leave the screen saver be
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The layer has drawn every picture already: a window's own surface
    // (X11 shared memory) shows it without starting a GPU renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (IsSet("DISPLAY")) {
        PassOverWakeUpsOfClosedWindows();
        EndProcessWhenTheDisplayIsLost();
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        error = std::string("cannot connect to the display") + (display ? std::string(" ") + display : "") + " (" +
                SDL_GetError() + ")";
        SDL_Quit();  // what the failed start left behind (its D-Bus connection)
        gfx::Font::DropSystemFontLookUp();
        return false;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        error = std::string("no screen (") + SDL_GetError() + ")";
        SDL_Quit();
        gfx::Font::DropSystemFontLookUp();
        return false;
    }
    if (IsSet("DISPLAY")) EndProcessWhenTheDisplayIsLost();
    PrepareBorderlessWindows();
    windowManager_ = WindowManagerRuns();
    screenWidth_ = mode.w;
    screenHeight_ = mode.h;
    wakeEvent_ = SDL_RegisterEvents(1);
    scale_ = ChooseScale();
    thread_ = std::this_thread::get_id();
    closer_ = std::make_shared<Closer>();
    closer_->display = this;
    closeAtThreadEnd.closer = closer_;
    open_ = true;
    return true;
}

void SdlDisplay::Close() {
    if (!open_ || !OnDriverThread()) return;
    std::deque<Request> unanswered;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        unanswered.swap(requests_);
    }
    for (Request& request : unanswered) {
        if (request.answer) request.answer->set_value("");
    }
    byId_.clear();
    windows_.clear();
    SDL_Quit();
    open_ = false;
}

void SdlDisplay::Queue(Request request) {
    {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            requests_.push_back(std::move(request));
        } else if (request.answer) {
            request.answer->set_value("");  // no clipboard once the display is closed
        }
    }
    Wake();
}

void SdlDisplay::Present(HWND hwnd) {
    {
        std::lock_guard lock(mutex_);
        presents_.insert(hwnd);
    }
    Wake();
}

// Only a window manager iconifies windows; without one the frame hides
// itself instead, as it does without a display.
bool SdlDisplay::Minimize(HWND hwnd) {
    if (!windowManager_) return false;
    Queue({Request::Kind::Minimize, TopLevelInfo{hwnd}, {}, {}});
    return true;
}

void SdlDisplay::Beep() {
    if (OnDriverThread()) {
        RingBell();
    } else {
        Queue({Request::Kind::Beep, {}, {}, {}});
    }
}

void SdlDisplay::SetClipboard(const std::string& text) {
    if (OnDriverThread()) {
        SDL_SetClipboardText(text.c_str());
        return;
    }
    // Done once this returns, as on the driver's thread: a paste that follows
    // reads the clipboard there at once, before any request still queued.
    AskAndWait({Request::Kind::SetClipboard, {}, text, {}});
}

std::string SdlDisplay::Clipboard() {
    if (OnDriverThread()) return ReadClipboard();
    return AskAndWait({Request::Kind::ReadClipboard, {}, {}, {}});
}

std::string SdlDisplay::AskAndWait(Request request) {
    request.answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> answer = request.answer->get_future();
    Queue(std::move(request));
    return answer.get();
}

std::string SdlDisplay::ReadClipboard() {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

void SdlDisplay::Wake() {
    // One wake-up event in SDL's queue at a time is enough.
    if (wakePending_.exchange(true)) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    std::lock_guard lock(mutex_);  // not while Close ends SDL
    if (!closed_) SDL_PushEvent(&event);
}

void SdlDisplay::Pump(std::chrono::milliseconds timeout) {
    CarryOutRequests();
    // While a drag goes on the pointer is watched more often: see FollowDrag.
    if (dragWindow_) timeout = std::min(timeout, std::chrono::milliseconds(10));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout.count()))) {
        do {
            Handle(event);
        } while (SDL_PollEvent(&event));
    }
    FollowDrag();
    AnswerDropsRefused();
    CarryOutRequests();
}

// A file dropped on a window that refuses it: the layer hears of the drop,
// with no file, and lets the user know.
void SdlDisplay::AnswerDropsRefused() {
    for (unsigned long window : AnswerRefusedDrops(x11Display_)) {
        for (const auto& [hwnd, native] : windows_) {
            if (X11Of(native->Sdl()).window != window) continue;
            InputEvent input;
            input.kind = InputEvent::Kind::DropFile;
            input.dropWindow = hwnd;
            Deliver({input});
        }
    }
}

void SdlDisplay::CarryOutRequests() {
    std::deque<Request> requests;
    std::set<HWND> presents;
    {
        std::lock_guard lock(mutex_);
        requests.swap(requests_);
        presents.swap(presents_);
    }
    for (Request& request : requests) CarryOut(request);
    for (HWND hwnd : presents) ShowPicture(hwnd);
    MapPaintedWindows();
}

void SdlDisplay::CarryOut(Request& request) {
    const HWND hwnd = request.info.hwnd;
    switch (request.kind) {
        case Request::Kind::Show:
            Show(request.info);
            break;
        case Request::Kind::Hide:
            unmapped_.erase(hwnd);
            if (NativeWindow* native = Find(hwnd)) {
                HandOnKeyboard(*native);
                native->Hide();
            }
            break;
        case Request::Kind::Change:
            if (NativeWindow* native = Find(hwnd)) {
                native->SetTitle(request.info.title);
                native->Place(RectOf(request.info), screenHeight_);
                RefuseDrops(X11Of(native->Sdl()).window, !request.info.takesDrops);
                // Restored by the program (from the window list, say).
                if (native->Minimized() && !LayerMinimized(hwnd)) native->Restore();
            }
            break;
        case Request::Kind::Destroy:
            icons_.erase(hwnd);
            unmapped_.erase(hwnd);
            if (NativeWindow* native = Find(hwnd)) {
                HandOnKeyboard(*native);
                RefuseDrops(X11Of(native->Sdl()).window, false);
                byId_.erase(native->Id());
                windows_.erase(hwnd);
            }
            break;
        case Request::Kind::SetIcon:
            icons_[hwnd] = request.icon;
            if (NativeWindow* native = Find(hwnd)) {
                native->SetIcon(request.icon.width, request.icon.height, request.icon.argb);
            }
            break;
        case Request::Kind::Minimize:
            if (NativeWindow* native = Find(hwnd)) native->Minimize();
            break;
        case Request::Kind::SetClipboard:
            SDL_SetClipboardText(request.text.c_str());
            request.answer->set_value("");
            break;
        case Request::Kind::ReadClipboard:
            request.answer->set_value(ReadClipboard());
            break;
        case Request::Kind::Beep:
            RingBell();
            break;
    }
}

void SdlDisplay::Show(const TopLevelInfo& info) {
    NativeWindow* native = Find(info.hwnd);
    if (!native) {
        NativeWindow* owner = Find(info.owner);
        auto created =
            NativeWindow::Create(info.title, RectOf(info), screenHeight_, RoleOf(info), owner ? owner->Sdl() : nullptr);
        // A window SDL cannot make stays a window of the layer only.
        if (!created) return;
        native = created.get();
        byId_[native->Id()] = info.hwnd;
        windows_[info.hwnd] = std::move(created);
        const X11Window x11 = X11Of(native->Sdl());
        if (x11.display && !x11Display_) {
            x11Display_ = x11.display;
            WatchRefusedDrops(x11Display_);
        }
        if (auto icon = icons_.find(info.hwnd); icon != icons_.end()) {
            native->SetIcon(icon->second.width, icon->second.height, icon->second.argb);
        }
    }
    native->SetTitle(info.title);
    native->Place(RectOf(info), screenHeight_);
    RefuseDrops(X11Of(native->Sdl()).window, !info.takesDrops);
    ShowPicture(info.hwnd);
    // Mapped once its picture is painted: see MapPaintedWindows.
    if (!native->Shown()) unmapped_.emplace(info.hwnd, std::chrono::steady_clock::now() + kLongestUnmapped);
}

void SdlDisplay::ShowPicture(HWND hwnd, bool whole) {
    NativeWindow* native = Find(hwnd);
    if (!native) return;
    TakeWindowPicture(hwnd, whole, [native](const gfx::Surface& picture, const std::vector<gfx::Rect>& changed) {
        native->Upload(picture, changed);
    });
}

void SdlDisplay::RingBell() {
    if (!windows_.empty()) sdl::RingBell(windows_.begin()->second->Sdl());
}

HWND SdlDisplay::HwndOf(Uint32 windowId) const {
    auto it = byId_.find(windowId);
    return it == byId_.end() ? 0 : it->second;
}

NativeWindow* SdlDisplay::Find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

}  // namespace sdl

void LinkSdlDriver() {
    MakeSdlDriver = [] { return std::unique_ptr<DisplayDriver>(std::make_unique<sdl::SdlDisplay>()); };
}

}  // namespace pm
