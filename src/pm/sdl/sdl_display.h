// SPDX-License-Identifier: Apache-2.0
// The SDL display driver's inside. Every SDL call runs on the thread that
// opened the display (the program's main thread), inside Pump, which the
// layer calls whenever that thread waits. Other threads (and the main thread
// itself, in the middle of the layer's work) only queue requests and wake it.
// The display closes on that thread: at the process's end, or when the thread
// ends first (a program run on a thread of its own); what other threads ask
// of a closed display is dropped.
#pragma once

#include "pm/driver.h"
#include "pm/driver_calls.h"
#include "pm/sdl/keyboard.h"
#include "pm/sdl/native_window.h"
#include "pm/sdl/x11_properties.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pm::sdl {

struct Icon {
    int width = 0;
    int height = 0;
    const std::uint32_t* argb = nullptr;  // the frame's own, valid while it lives
};

// What the driver's thread is asked to do, carried out in the order asked.
struct Request {
    enum class Kind { Show, Hide, Change, Destroy, SetIcon, Minimize, SetClipboard, ReadClipboard, Beep };
    Kind kind = Kind::Show;
    TopLevelInfo info;  // all of it for Show and Change; the handle for the other window requests
    std::string text;
    std::shared_ptr<std::promise<std::string>> answer;  // the clipboard read, or "" once it is set
    Icon icon;
};

// True while the frame is iconified (WS_MINIMIZED).
inline bool LayerMinimized(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED) != 0; }

class SdlDisplay final : public DisplayDriver {
public:
    ~SdlDisplay() override;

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
    bool CanMinimize() const override { return windowManager_; }
    void Present(HWND hwnd) override;
    void Beep() override;
    void SetClipboard(const std::string& text) override;
    std::string Clipboard() override;

    bool NeedsPump() const override { return true; }
    void Pump(std::chrono::milliseconds timeout) override;
    void Wake() override;

    // Who closes the display: the driver while it lives, and the driver's
    // thread if that ends first.
    struct Closer {
        std::mutex mutex;
        SdlDisplay* display = nullptr;  // under mutex; none once the driver is gone
    };

private:
    bool OnDriverThread() const { return std::this_thread::get_id() == thread_; }
    void Queue(Request request);
    void CarryOutRequests();
    void CarryOut(Request& request);
    void Show(const TopLevelInfo& info);
    // Shows what changed in the window's framebuffer, or all of it.
    void ShowPicture(HWND hwnd, bool whole = false);
    // Maps the shown windows whose pictures are painted (or that waited too long).
    void MapPaintedWindows();
    void RingBell();
    std::string ReadClipboard();
    // Queues a request for the driver's thread and waits for its answer
    // (given "" when the display closes first).
    std::string AskAndWait(Request request);

    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleButton(const SDL_MouseButtonEvent& event);
    void HandleMotion(const SDL_MouseMotionEvent& event);
    void HandleWheel(const SDL_MouseWheelEvent& event);
    void HandleDrop(const SDL_DropEvent& event);
    void AnswerDropsRefused();
    void FollowDrag();
    void DragTo(POINTL point);
    void AskToClose(HWND hwnd);
    void HandOnKeyboard(const NativeWindow& leaving);
    void Deliver(const std::vector<InputEvent>& events);

    HWND HwndOf(Uint32 windowId) const;
    NativeWindow* Find(HWND hwnd);

    // Set by Open, read-only afterwards.
    std::thread::id thread_;
    LONG screenWidth_ = 0;
    LONG screenHeight_ = 0;
    float scale_ = 1.0f;
    Uint32 wakeEvent_ = 0;
    bool windowManager_ = false;
    std::shared_ptr<Closer> closer_;

    // Shared with the other threads.
    std::mutex mutex_;
    std::deque<Request> requests_;
    std::set<HWND> presents_;
    std::atomic<bool> wakePending_{false};
    bool closed_ = false;  // SDL is gone: nothing is queued or pushed to it any more

    // The driver's thread only.
    bool open_ = false;
    _XDisplay* x11Display_ = nullptr;  // SDL's connection, once a window shows it; null on other systems
    std::map<HWND, std::unique_ptr<NativeWindow>> windows_;
    std::map<Uint32, HWND> byId_;
    // The files of drops under way, by the window they fall on.
    std::map<HWND, std::vector<std::string>> dropping_;
    std::map<HWND, Icon> icons_;
    // Windows the layer shows that are not mapped yet: a window appears with
    // its picture, not before it is painted. A window whose thread does not
    // paint it in time is mapped all the same.
    static constexpr std::chrono::milliseconds kLongestUnmapped{250};
    std::map<HWND, std::chrono::steady_clock::time_point> unmapped_;
    KeyTranslator keys_;
    // The window that took the left button while it is held, and where the
    // layer last heard the pointer was.
    HWND dragWindow_ = 0;
    POINTL dragPoint_{};
};

}  // namespace pm::sdl
