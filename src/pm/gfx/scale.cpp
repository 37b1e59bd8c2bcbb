// SPDX-License-Identifier: Apache-2.0
// The display scale, fixed once for the process.
#include "pm/gfx/scale.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace pm::gfx {

namespace {

bool SaneScale(float scale) { return std::isfinite(scale) && scale >= 0.5f && scale <= 8.0f; }

// Guards both values below; the scale is fixed at the first DisplayScale call.
std::mutex scaleMutex;
std::optional<float> requestedScale;
std::optional<float> fixedScale;

float ScaleFromEnvironment() {
    const char* text = std::getenv("VANTREL_SCALE");
    if (text == nullptr) return 1.0f;
    char* end = nullptr;
    const float scale = std::strtof(text, &end);
    return end != text && *end == '\0' && SaneScale(scale) ? scale : 1.0f;
}

}  // namespace

bool SetDisplayScale(float scale) {
    std::lock_guard lock(scaleMutex);
    if (fixedScale || !SaneScale(scale)) return false;
    requestedScale = scale;
    return true;
}

float DisplayScale() {
    std::lock_guard lock(scaleMutex);
    if (!fixedScale) fixedScale = requestedScale ? *requestedScale : ScaleFromEnvironment();
    return *fixedScale;
}

int Scaled(int px) {
    const int scaled = static_cast<int>(std::lround(px * DisplayScale()));
    return px > 0 && scaled < 1 ? 1 : scaled;
}

}  // namespace pm::gfx
