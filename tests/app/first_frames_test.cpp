// SPDX-License-Identifier: Apache-2.0
// The first frame a window of Vantrel shows on the X screen is its painted
// picture: no empty grey or black window before it. A client of the test's
// own watches the screen from the moment each window is mapped: the main
// window at start-up, the logo dialog, a pull-down and the About dialog.
#include <gtest/gtest.h>

// After GoogleTest: the X headers define macros that its names would meet.
#include "pm/gfx/png.h"
#include "pm/sdl/screen_watch.h"
#include "pm/sdl/x_session.h"

#include <fstream>
#include <set>

#include <signal.h>
#include <sys/wait.h>

namespace {

using xtest::Clock;

// Vantrel started with a logo time of its own, ended with the test.
class Vantrel {
public:
    explicit Vantrel(int logoTime) {
        profile_ = ::testing::TempDir() + "/first_frames_profile.ini";
        std::ofstream(profile_) << "[PM_ControlPanel]\nLogoDisplayTime=" << logoTime << "\n";
        pid_ = fork();
        if (pid_ == 0) {
            setenv("VANTREL_SYSTEM_PROFILE", profile_.c_str(), 1);
            unsetenv("VANTREL_DISPLAY");  // the real display
            execl(VANTREL_BIN_DIR "/vantrel", "vantrel", nullptr);
            _exit(127);
        }
    }
    ~Vantrel() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::remove(profile_.c_str());
    }
    Vantrel(const Vantrel&) = delete;
    Vantrel& operator=(const Vantrel&) = delete;
    bool Started() const { return pid_ > 0; }

private:
    std::string profile_;
    pid_t pid_ = -1;
};

void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    ASSERT_EQ(xtest::Run(command).exitCode, 0) << "xdotool " << args.front();
}

// Watches the next window mapped until its picture settles: every frame the
// screen showed of it from the mapping on must be that final picture, and
// the picture must be a painted one, not a window of one colour.
void ExpectFirstFrameIsThePicture(xtest::ScreenWatch& watch, const std::string& name,
                                  xtest::MappedWindow* shown = nullptr) {
    xtest::MappedWindow mapped;
    ASSERT_TRUE(watch.NextMapped(mapped, Clock::now() + std::chrono::seconds(10))) << name << " was not mapped";
    std::vector<xtest::Frame> frames =
        watch.Watch(mapped.rect, std::chrono::milliseconds(500), Clock::now() + std::chrono::seconds(10), 8);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.size(), 1u) << name << " showed " << frames.size() - 1 << " other pictures before its own";
    const xtest::Frame& first = frames.front();
    ASSERT_FALSE(first.pixels.empty());
    std::set<std::uint32_t> colours(first.pixels.begin(), first.pixels.end());
    EXPECT_GT(colours.size(), 3u) << name << "'s first frame is a window of one colour";

    pm::gfx::Surface picture(mapped.rect.width, mapped.rect.height);
    for (int y = 0; y < mapped.rect.height; ++y) {
        for (int x = 0; x < mapped.rect.width; ++x) {
            picture.SetPixel(x, y, first.pixels[static_cast<std::size_t>(y) * mapped.rect.width + x]);
        }
    }
    pm::gfx::WritePng(picture, std::string(VANTREL_BIN_DIR) + "/../tests/first_frame_" + name + ".png",
                      picture.Bounds());
    if (shown) *shown = mapped;
}

TEST(FirstFrames, TheMainWindowAPullDownAndADialogAppearPainted) {
    xtest::ScreenWatch watch;
    ASSERT_TRUE(watch.Ready());
    Vantrel vantrel(0);
    ASSERT_TRUE(vantrel.Started());
    xtest::MappedWindow main;
    ExpectFirstFrameIsThePicture(watch, "main_window", &main);
    if (main.window == 0) return;

    // F10 reaches the menu bar, Left goes round to Help, Enter opens it.
    Xdotool({"windowfocus", "--sync", std::to_string(main.window)});
    Xdotool({"key", "--delay", "100", "F10", "Left"});
    watch.Forget();
    Xdotool({"key", "Return"});
    ExpectFirstFrameIsThePicture(watch, "pulldown");

    // Up goes round to About..., Enter opens the dialog.
    Xdotool({"key", "--delay", "100", "Up"});
    watch.Forget();
    Xdotool({"key", "Return"});
    ExpectFirstFrameIsThePicture(watch, "about_dialog");
}

TEST(FirstFrames, TheLogoAppearsPainted) {
    xtest::ScreenWatch watch;
    ASSERT_TRUE(watch.Ready());
    Vantrel vantrel(-1);
    ASSERT_TRUE(vantrel.Started());
    ExpectFirstFrameIsThePicture(watch, "logo");
}

}  // namespace
