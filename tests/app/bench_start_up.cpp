// SPDX-License-Identifier: Apache-2.0
// A benchmark, not a test: how soon Vantrel shows its painted windows, and
// how much memory it takes, beside the least an SDL2 program does to show a
// window, all in the same run on the same X server.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/tests/bench_start_up [RUNS]
//
// Each run starts, in alternating order: Vantrel with the logo's time at 0
// (exec to the main window's painted picture), Vantrel with the logo kept
// (exec to the logo dialog's painted picture), and the bare program through
// an SDL renderer and through the window's own surface (exec to its colour
// on the screen). Times are measured from the screen by a client of the
// benchmark's own; peak RSS is the kernel's figure for each process. One
// more start of Vantrel measures, from the input to the painted picture, a
// pull-down (F10, Left, Enter opens Help) and a dialog (Up, Enter: About).
#include "pm/sdl/screen_watch.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern "C" int XTestFakeKeyEvent(Display* display, unsigned int keycode, int isPress, unsigned long delay);
extern char** environ;

namespace {

using xtest::Clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr auto kSettle = std::chrono::milliseconds(400);
constexpr auto kLongest = std::chrono::seconds(10);

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& settings) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("VANTREL_", 0) != 0) environment.push_back(entry);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Ends the program and gives its peak resident set, in KiB.
long EndAndPeakRss(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    return usage.ru_maxrss;
}

struct Start {
    double paintedMs = -1;         // exec to the final picture on the screen
    std::size_t framesBefore = 0;  // other pictures the window showed first
    long peakRssKiB = -1;
    xtest::ScreenRect rect;
};

// Starts the program and watches its first window until its picture settles.
Start MeasureStart(xtest::ScreenWatch& watch, const std::vector<std::string>& args,
                   const std::vector<std::string>& settings) {
    Start start;
    watch.Forget();
    const Clock::time_point exec = Clock::now();
    const pid_t pid = Spawn(args, settings);
    if (pid < 0) return start;
    xtest::MappedWindow mapped;
    if (watch.NextMapped(mapped, exec + kLongest)) {
        std::vector<xtest::Frame> frames = watch.Watch(mapped.rect, kSettle, Clock::now() + kLongest);
        const std::size_t first = xtest::FirstFinal(frames);
        if (first < frames.size()) {
            start.paintedMs = Ms(frames[first].when - exec).count();
            start.framesBefore = first;
        }
        start.rect = mapped.rect;
    }
    start.peakRssKiB = EndAndPeakRss(pid);
    return start;
}

void PressKey(Display* display, KeySym key) {
    const unsigned keycode = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, keycode, True, 0);
    XTestFakeKeyEvent(display, keycode, False, 0);
    XSync(display, False);
}

// The input's time to the painted picture of the window it opens, in ms,
// and how many other pictures that window showed first.
double OpenedBy(xtest::ScreenWatch& watch, KeySym key, std::size_t& framesBefore) {
    watch.Forget();
    PressKey(watch.X(), key);
    const Clock::time_point input = Clock::now();
    xtest::MappedWindow mapped;
    if (!watch.NextMapped(mapped, input + std::chrono::seconds(3))) return -1;
    std::vector<xtest::Frame> frames = watch.Watch(mapped.rect, kSettle, Clock::now() + kLongest);
    const std::size_t first = xtest::FirstFinal(frames);
    framesBefore += first;
    return first < frames.size() ? Ms(frames[first].when - input).count() : -1;
}

struct Opening {
    double pulldownMs = -1;
    double dialogMs = -1;
    std::size_t framesBefore = 0;
};

Opening MeasureOpening(xtest::ScreenWatch& watch, const std::string& vantrel,
                       const std::vector<std::string>& settings) {
    Opening opening;
    watch.Forget();
    const pid_t pid = Spawn({vantrel}, settings);
    if (pid < 0) return opening;
    xtest::MappedWindow main;
    if (watch.NextMapped(main, Clock::now() + kLongest)) {
        watch.Watch(main.rect, kSettle, Clock::now() + kLongest);
        XSetInputFocus(watch.X(), main.window, RevertToParent, CurrentTime);
        XSync(watch.X(), False);
        usleep(100000);
        PressKey(watch.X(), XK_F10);
        usleep(100000);
        PressKey(watch.X(), XK_Left);
        usleep(100000);
        opening.pulldownMs = OpenedBy(watch, XK_Return, opening.framesBefore);
        PressKey(watch.X(), XK_Up);
        usleep(100000);
        opening.dialogMs = OpenedBy(watch, XK_Return, opening.framesBefore);
    }
    EndAndPeakRss(pid);
    return opening;
}

double Median(std::vector<double> values) {
    std::erase_if(values, [](double v) { return v < 0; });
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> painted;
    std::vector<double> rss;
    std::size_t framesBefore = 0;
    void Add(const Start& s) {
        painted.push_back(s.paintedMs);
        rss.push_back(static_cast<double>(s.peakRssKiB));
        framesBefore += s.framesBefore;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    xtest::ScreenWatch watch;
    if (!watch.Ready()) {
        std::fprintf(stderr, "bench_start_up: no X display (run it under xvfb-run)\n");
        return 1;
    }
    char pattern[] = "/tmp/bench_start_up.XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::filesystem::path folder = pattern;
    std::ofstream(folder / "main.ini") << "[PM_ControlPanel]\nLogoDisplayTime=0\n";
    std::ofstream(folder / "logo.ini") << "[PM_ControlPanel]\nLogoDisplayTime=-1\n";
    const std::string vantrel = VANTREL_BIN_DIR "/vantrel";
    const std::vector<std::string> mainSettings{"VANTREL_SYSTEM_PROFILE=" + (folder / "main.ini").string(),
                                                "XDG_CONFIG_HOME=" + folder.string()};
    const std::vector<std::string> logoSettings{"VANTREL_SYSTEM_PROFILE=" + (folder / "logo.ini").string(),
                                                "XDG_CONFIG_HOME=" + folder.string()};

    // A first start of each, not counted, warms the caches for all alike;
    // the bare program's window takes the main window's size.
    const Start warm = MeasureStart(watch, {vantrel}, mainSettings);
    const std::string width = std::to_string(warm.rect.width > 0 ? warm.rect.width : 640);
    const std::string height = std::to_string(warm.rect.height > 0 ? warm.rect.height : 480);
    const std::vector<std::string> renderer{BARE_SDL_WINDOW, "renderer", width, height};
    const std::vector<std::string> surface{BARE_SDL_WINDOW, "surface", width, height};
    MeasureStart(watch, renderer, {});
    MeasureStart(watch, surface, {});

    std::map<std::string, Series> series;
    for (int run = 0; run < runs; ++run) {
        std::vector<std::pair<std::string, std::function<Start()>>> order{
            {"vantrel main window", [&] { return MeasureStart(watch, {vantrel}, mainSettings); }},
            {"bare SDL2 renderer", [&] { return MeasureStart(watch, renderer, {}); }},
            {"vantrel logo dialog", [&] { return MeasureStart(watch, {vantrel}, logoSettings); }},
            {"bare SDL2 surface", [&] { return MeasureStart(watch, surface, {}); }},
        };
        if (run % 2) std::reverse(order.begin(), order.end());
        for (auto& [name, measure] : order) series[name].Add(measure());
    }
    std::vector<double> pulldowns, dialogs;
    std::size_t openingFramesBefore = 0;
    for (int run = 0; run < runs; ++run) {
        Opening opening = MeasureOpening(watch, vantrel, mainSettings);
        pulldowns.push_back(opening.pulldownMs);
        dialogs.push_back(opening.dialogMs);
        openingFramesBefore += opening.framesBefore;
    }
    std::filesystem::remove_all(folder);

    std::printf("%d runs, medians; window %sx%s\n", runs, width.c_str(), height.c_str());
    std::printf("%-22s %14s %14s %16s\n", "", "exec to picture", "peak RSS", "earlier frames");
    for (auto& [name, s] : series) {
        std::printf("%-22s %11.1f ms %10.1f MiB %16zu\n", name.c_str(), Median(s.painted), Median(s.rss) / 1024,
                    s.framesBefore);
    }
    const double bare = Median(series["bare SDL2 renderer"].painted);
    const double bareRss = Median(series["bare SDL2 renderer"].rss);
    std::printf("main window against the bare renderer program: %.2fx the time, %.2fx the peak RSS\n",
                Median(series["vantrel main window"].painted) / bare,
                Median(series["vantrel main window"].rss) / bareRss);
    std::printf("input to painted picture: pull-down %.1f ms, dialog %.1f ms (earlier frames: %zu)\n",
                Median(pulldowns), Median(dialogs), openingFramesBefore);
    return 0;
}
