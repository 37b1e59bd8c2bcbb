// SPDX-License-Identifier: Apache-2.0
// The display driver with no display: windows exist only as framebuffers, for
// tests and the robot.
#include "pm/driver.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace pm {

namespace {

// Supplies a screen size and an in-memory clipboard without touching any display. Open may replace
// the default size from the environment, so the size should be read after it; the clipboard text
// is guarded by a mutex and handed out as a copy.
class HeadlessDriver final : public DisplayDriver {
public:
    bool Open(std::string& error) override {
        if (const char* size = std::getenv("VANTREL_SCREEN")) {
            int w = 0, h = 0;
            // Both numbers must parse and lie in 100..16384, as in "1280x1024". The fields are set
            // after this test, so a refused value leaves the default size.
            if (std::sscanf(size, "%dx%d", &w, &h) != 2 || w < 100 || h < 100 || w > 16384 || h > 16384) {
                error = "VANTREL_SCREEN must read WIDTHxHEIGHT";
                return false;
            }
            width_ = w;
            height_ = h;
        }
        return true;
    }
    LONG ScreenWidth() const override { return width_; }
    LONG ScreenHeight() const override { return height_; }
    void SetClipboard(const std::string& text) override {
        std::lock_guard lock(mutex_);
        clipboard_ = text;
    }
    std::string Clipboard() override {
        std::lock_guard lock(mutex_);
        return clipboard_;
    }

private:
    LONG width_ = 1024;
    LONG height_ = 768;
    std::mutex mutex_;
    std::string clipboard_;
};

}  // namespace

std::unique_ptr<DisplayDriver> MakeHeadlessDriver() { return std::make_unique<HeadlessDriver>(); }

}  // namespace pm
