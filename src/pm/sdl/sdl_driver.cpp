// The SDL display driver. Every SDL call runs on the thread that opened the
// display (the program's main thread), inside Pump, which the layer calls
// whenever that thread waits. Other threads (and the main thread itself, in
// the middle of the layer's work) only queue requests and wake it.
#include "pm/sdl/sdl_driver.h"

#include "pm/core.h"
#include "pm/driver.h"
#include "pm/sdl/keyboard.h"
#include "pm/sdl/native_window.h"
#include "pm/sdl/x11_properties.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace pm {

namespace sdl {

namespace {

// What the driver's thread is asked to do, carried out in the order asked.
struct Icon {
    int width = 0;
    int height = 0;
    const std::uint32_t* argb = nullptr;  // the frame's own, valid while it lives
};

struct Request {
    enum class Kind { Show, Hide, Change, Destroy, SetIcon, Minimize, SetClipboard, ReadClipboard, Beep };
    Kind kind = Kind::Show;
    TopLevelInfo info;  // for the requests about a window but Show and Change only the handle
    std::string text;
    std::shared_ptr<std::promise<std::string>> answer;
    Icon icon;
};

WindowRole RoleOf(const TopLevelInfo& info) {
    if (info.popup) return WindowRole::Popup;
    return info.dialog || info.owner ? WindowRole::Dialog : WindowRole::Normal;
}

bool LayerMinimized(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED) != 0; }

LayerRect RectOf(const TopLevelInfo& info) { return {info.x, info.y, info.cx, info.cy}; }

bool Set(const char* name) {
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

class SdlDriver final : public DisplayDriver {
public:
    ~SdlDriver() override;

    bool Open(std::string& error) override;
    void Close() override;
    LONG ScreenWidth() const override { return screenWidth_; }
    LONG ScreenHeight() const override { return screenHeight_; }
    float Scale() const override { return scale_; }

    void WindowShown(const TopLevelInfo& info) override { Queue({Request::Kind::Show, info, {}, {}}); }
    void WindowHidden(HWND hwnd) override { Queue({Request::Kind::Hide, TopLevelInfo{hwnd}, {}, {}}); }
    void WindowChanged(const TopLevelInfo& info) override { Queue({Request::Kind::Change, info, {}, {}}); }
    void WindowDestroyed(HWND hwnd) override { Queue({Request::Kind::Destroy, TopLevelInfo{hwnd}, {}, {}}); }
    void WindowIcon(HWND hwnd, int width, int height, const std::uint32_t* argb) override {
        Queue({Request::Kind::SetIcon, TopLevelInfo{hwnd}, {}, {}, Icon{width, height, argb}});
    }
    bool Minimize(HWND hwnd) override;
    void Present(HWND hwnd) override;
    void Beep() override;
    void SetClipboard(const std::string& text) override;
    std::string Clipboard() override;

    bool NeedsPump() const override { return true; }
    void Pump(std::chrono::milliseconds timeout) override;
    void Wake() override;

private:
    bool OnDriverThread() const { return std::this_thread::get_id() == thread_; }
    void Queue(Request request);
    void CarryOutRequests();
    void CarryOut(Request& request);
    void Show(const TopLevelInfo& info);
    void ShowPicture(HWND hwnd);
    void RingBell();
    std::string ReadClipboard();

    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleButton(const SDL_MouseButtonEvent& event);
    void HandleMotion(const SDL_MouseMotionEvent& event);
    void HandleWheel(const SDL_MouseWheelEvent& event);
    void AskToClose(HWND hwnd);
    void HandOnKeyboard(const NativeWindow& leaving);
    void RaiseInLayer(HWND hwnd);
    void Deliver(const std::vector<InputEvent>& events);

    HWND HwndOf(Uint32 windowId) const;
    NativeWindow* Find(HWND hwnd);

    // Set by Open, read-only afterwards.
    std::thread::id thread_;
    bool open_ = false;
    LONG screenWidth_ = 0;
    LONG screenHeight_ = 0;
    float scale_ = 1.0f;
    Uint32 wakeEvent_ = 0;
    bool windowManager_ = false;

    // Shared with the other threads.
    std::mutex mutex_;
    std::deque<Request> requests_;
    std::set<HWND> presents_;
    std::atomic<bool> wakePending_{false};

    // The driver's thread only.
    std::map<HWND, std::unique_ptr<NativeWindow>> windows_;
    std::map<Uint32, HWND> byId_;
    std::map<HWND, Icon> icons_;
    KeyTranslator keys_;
};

SdlDriver::~SdlDriver() {
    if (OnDriverThread()) {
        Close();
    } else {
        // The process is ending on another thread: SDL may not be called
        // from here, and the display frees the windows with the connection.
        for (auto& [hwnd, native] : windows_) (void)native.release();
    }
}

bool SdlDriver::Open(std::string& error) {
    // SDL falls back to drawing on the console (KMS/DRM) when no window
    // system is there; a desktop program wants a desktop or nothing.
    if (!Set("SDL_VIDEODRIVER")) {
        if (Set("DISPLAY")) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        } else if (Set("WAYLAND_DISPLAY")) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        } else {
            error = "no display (DISPLAY is not set)";
            return false;
        }
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");               // Ctrl+C ends the program as before
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");          // not a game: leave the screen saver be
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        error = std::string("cannot connect to the display") + (display ? std::string(" ") + display : "") + " (" +
                SDL_GetError() + ")";
        SDL_Quit();  // what the failed start left behind (its D-Bus connection)
        return false;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        error = std::string("no screen (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    PrepareBorderlessWindows();
    windowManager_ = WindowManagerRuns();
    screenWidth_ = mode.w;
    screenHeight_ = mode.h;
    wakeEvent_ = SDL_RegisterEvents(1);
    scale_ = ChooseScale();
    thread_ = std::this_thread::get_id();
    open_ = true;
    return true;
}

void SdlDriver::Close() {
    if (!open_ || !OnDriverThread()) return;
    byId_.clear();
    windows_.clear();
    SDL_Quit();
    open_ = false;
}

void SdlDriver::Queue(Request request) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    Wake();
}

void SdlDriver::Present(HWND hwnd) {
    {
        std::lock_guard lock(mutex_);
        presents_.insert(hwnd);
    }
    Wake();
}

// Only a window manager iconifies windows; without one the frame hides
// itself instead, as it does without a display.
bool SdlDriver::Minimize(HWND hwnd) {
    if (!windowManager_) return false;
    Queue({Request::Kind::Minimize, TopLevelInfo{hwnd}, {}, {}});
    return true;
}

void SdlDriver::Beep() {
    if (OnDriverThread()) {
        RingBell();
    } else {
        Queue({Request::Kind::Beep, {}, {}, {}});
    }
}

void SdlDriver::SetClipboard(const std::string& text) {
    if (OnDriverThread()) {
        SDL_SetClipboardText(text.c_str());
    } else {
        Queue({Request::Kind::SetClipboard, {}, text, {}});
    }
}

std::string SdlDriver::Clipboard() {
    if (OnDriverThread()) return ReadClipboard();
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> text = answer->get_future();
    Queue({Request::Kind::ReadClipboard, {}, {}, answer});
    return text.get();
}

std::string SdlDriver::ReadClipboard() {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

void SdlDriver::Wake() {
    // One wake-up event in SDL's queue at a time is enough.
    if (wakePending_.exchange(true)) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
}

void SdlDriver::Pump(std::chrono::milliseconds timeout) {
    CarryOutRequests();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout.count()))) {
        do {
            Handle(event);
        } while (SDL_PollEvent(&event));
    }
    CarryOutRequests();
}

void SdlDriver::CarryOutRequests() {
    std::deque<Request> requests;
    std::set<HWND> presents;
    {
        std::lock_guard lock(mutex_);
        requests.swap(requests_);
        presents.swap(presents_);
    }
    for (Request& request : requests) CarryOut(request);
    for (HWND hwnd : presents) ShowPicture(hwnd);
}

void SdlDriver::CarryOut(Request& request) {
    const HWND hwnd = request.info.hwnd;
    switch (request.kind) {
        case Request::Kind::Show: Show(request.info); break;
        case Request::Kind::Hide:
            if (NativeWindow* native = Find(hwnd)) {
                HandOnKeyboard(*native);
                native->Hide();
            }
            break;
        case Request::Kind::Change:
            if (NativeWindow* native = Find(hwnd)) {
                native->SetTitle(request.info.title);
                native->Place(RectOf(request.info), screenHeight_);
                // Restored by the program (from the window list, say).
                if (native->Minimized() && !LayerMinimized(hwnd)) native->Restore();
            }
            break;
        case Request::Kind::Destroy:
            icons_.erase(hwnd);
            if (NativeWindow* native = Find(hwnd)) {
                HandOnKeyboard(*native);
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
        case Request::Kind::SetClipboard: SDL_SetClipboardText(request.text.c_str()); break;
        case Request::Kind::ReadClipboard: request.answer->set_value(ReadClipboard()); break;
        case Request::Kind::Beep: RingBell(); break;
    }
}

void SdlDriver::Show(const TopLevelInfo& info) {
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
        if (auto icon = icons_.find(info.hwnd); icon != icons_.end()) {
            native->SetIcon(icon->second.width, icon->second.height, icon->second.argb);
        }
    }
    native->SetTitle(info.title);
    native->Place(RectOf(info), screenHeight_);
    ShowPicture(info.hwnd);
    native->Show();
}

void SdlDriver::ShowPicture(HWND hwnd) {
    NativeWindow* native = Find(hwnd);
    if (!native) return;
    std::shared_ptr<Framebuffer> framebuffer;
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (w) framebuffer = w->surface;
    }
    if (!framebuffer) return;
    {
        std::lock_guard lock(framebuffer->mutex);
        native->Upload(framebuffer->surface);
    }
    native->Redraw();
}

void SdlDriver::RingBell() {
    if (!windows_.empty()) sdl::RingBell(windows_.begin()->second->Sdl());
}

void SdlDriver::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: Deliver(keys_.Press(event.key.keysym)); break;
        case SDL_KEYUP: Deliver(keys_.Release(event.key.keysym)); break;
        case SDL_TEXTINPUT: Deliver(keys_.Text(event.text.text)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: HandleButton(event.button); break;
        case SDL_MOUSEMOTION: HandleMotion(event.motion); break;
        case SDL_MOUSEWHEEL: HandleWheel(event.wheel); break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        default:
            if (event.type == wakeEvent_) wakePending_ = false;
            break;
    }
}

void SdlDriver::HandleWindowEvent(const SDL_WindowEvent& event) {
    const HWND hwnd = HwndOf(event.windowID);
    NativeWindow* native = Find(hwnd);
    if (!native) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED: native->Redraw(); break;
        case SDL_WINDOWEVENT_CLOSE: AskToClose(hwnd); break;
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
            if (!native->ReportedMove(event.data1, event.data2, screenHeight_, rect)) {
                PlaceWindow(hwnd, 0, rect.x, rect.y, 0, 0, SWP_MOVE);
            }
            break;
        }
        default: break;
    }
}

// The native close button and the window manager's Alt+F4 close the window
// as its own system menu would; a window under a modal dialog stays.
void SdlDriver::AskToClose(HWND hwnd) {
    if (!WinIsWindowEnabled(hwnd)) return;
    WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

// Where no window manager hands the keyboard on, the window that had it
// gives it to the layer's active window, else to the topmost shown one.
void SdlDriver::HandOnKeyboard(const NativeWindow& leaving) {
    if (windowManager_ || !leaving.Shown() || !leaving.HasKeyboard()) return;
    std::vector<HWND> candidates;
    {
        LayerLock lock(LayerMutex());
        const auto& order = TopLevelOrderLocked();
        candidates.assign(order.rbegin(), order.rend());
        candidates.insert(candidates.begin(), ActiveLocked());
    }
    for (HWND hwnd : candidates) {
        NativeWindow* next = Find(hwnd);
        if (next && next != &leaving && next->Shown()) {
            next->TakeKeyboard();
            return;
        }
    }
}

// The window the user pressed on is the topmost one on the screen; the
// layer finds the window under the pointer by its own order, so it must
// agree before the press arrives.
void SdlDriver::RaiseInLayer(HWND hwnd) {
    {
        LayerLock lock(LayerMutex());
        const auto& order = TopLevelOrderLocked();
        if (!order.empty() && order.back() == hwnd) return;
    }
    PlaceWindow(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
}

void SdlDriver::HandleButton(const SDL_MouseButtonEvent& event) {
    if (event.button != SDL_BUTTON_LEFT || event.which == SDL_TOUCH_MOUSEID) return;
    const HWND hwnd = HwndOf(event.windowID);
    NativeWindow* native = Find(hwnd);
    if (!native) return;
    InputEvent input;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        RaiseInLayer(hwnd);
        // The second press of a double click is the double click.
        input.kind = event.clicks % 2 == 0 ? InputEvent::Kind::DoubleClick : InputEvent::Kind::ButtonDown;
    } else {
        input.kind = InputEvent::Kind::ButtonUp;
    }
    POINTL p = native->ScreenPoint(event.x, event.y, screenHeight_);
    input.x = p.x;
    input.y = p.y;
    input.target = hwnd;
    Deliver({input});
}

void SdlDriver::HandleMotion(const SDL_MouseMotionEvent& event) {
    // Only drags matter (selecting text, moving a frame by its title bar).
    if (!(event.state & SDL_BUTTON_LMASK) || event.which == SDL_TOUCH_MOUSEID) return;
    const HWND hwnd = HwndOf(event.windowID);
    if (!Find(hwnd)) return;
    // The pointer's own screen position: a frame being dragged moves under
    // it, and a position taken relative to the window would lag behind.
    POINTL p = NativeWindow::PointerNow(screenHeight_);
    InputEvent input;
    input.kind = InputEvent::Kind::MouseMove;
    input.x = p.x;
    input.y = p.y;
    input.target = hwnd;
    Deliver({input});
}

void SdlDriver::HandleWheel(const SDL_MouseWheelEvent& event) {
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
    input.target = hwnd;
    Deliver({input});
}

void SdlDriver::Deliver(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) DeliverInput(event);
}

HWND SdlDriver::HwndOf(Uint32 windowId) const {
    auto it = byId_.find(windowId);
    return it == byId_.end() ? 0 : it->second;
}

NativeWindow* SdlDriver::Find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

std::unique_ptr<DisplayDriver> NewSdlDriver() { return std::make_unique<SdlDriver>(); }

}  // namespace

}  // namespace sdl

void LinkSdlDriver() { MakeSdlDriver = &sdl::NewSdlDriver; }

}  // namespace pm
