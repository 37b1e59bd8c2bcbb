// SPDX-License-Identifier: Apache-2.0
// Icon 1: a printer with a sheet of paper, drawn as smooth shapes at any size.
#include "resources/resource_ids.h"
#include "resources/resources_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Shape {
    double x0, y0, x1, y1;  // in units of the icon's size, from the top left
    double radius;
    std::uint32_t colour;  // 0xRRGGBB
};

// Coverage of a rounded rectangle at a pixel, sampled 4 x 4 for smooth edges.
double Coverage(const Shape& s, int size, int px, int py) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            double x = (px + (sx + 0.5) / 4.0) / size;
            double y = (py + (sy + 0.5) / 4.0) / size;
            if (x < s.x0 || x > s.x1 || y < s.y0 || y > s.y1) continue;
            double cx = std::clamp(x, s.x0 + s.radius, s.x1 - s.radius);
            double cy = std::clamp(y, s.y0 + s.radius, s.y1 - s.radius);
            if (std::hypot(x - cx, y - cy) <= s.radius) ++inside;
        }
    }
    return inside / 16.0;
}

// Only the pixels that the shape's bounds touch are sampled: the others
// have no coverage, and the program's start-up waits for this.
void Paint(std::vector<std::uint32_t>& pixels, int size, const Shape& s) {
    const auto first = [size](double edge) { return std::max(0, static_cast<int>(std::floor(edge * size))); };
    const auto last = [size](double edge) { return std::min(size - 1, static_cast<int>(std::ceil(edge * size))); };
    for (int y = first(s.y0); y <= last(s.y1); ++y) {
        for (int x = first(s.x0); x <= last(s.x1); ++x) {
            double a = Coverage(s, size, x, y);
            if (a <= 0) continue;
            std::uint32_t& p = pixels[static_cast<size_t>(y) * size + x];
            double under = ((p >> 24) & 0xFF) / 255.0;
            double outA = a + under * (1 - a);
            auto mix = [&](int shift) {
                double top = ((s.colour >> shift) & 0xFF);
                double bottom = ((p >> shift) & 0xFF);
                double value = outA > 0 ? (top * a + bottom * under * (1 - a)) / outA : 0;
                return static_cast<std::uint32_t>(std::lround(value)) << shift;
            };
            p = (static_cast<std::uint32_t>(std::lround(outA * 255)) << 24) | mix(16) | mix(8) | mix(0);
        }
    }
}

}  // namespace

pm::IconResource PrinterIcon(int size) {
    pm::IconResource icon{ID_MAINWINDOW, size, size,
                          std::vector<std::uint32_t>(static_cast<size_t>(size) * static_cast<size_t>(size), 0)};
    const Shape shapes[] = {
        {0.28, 0.06, 0.72, 0.46, 0.02, 0x6A6A6A},  // the sheet's shadow edge
        {0.29, 0.07, 0.71, 0.45, 0.02, 0xFFFFFF},  // the sheet going in
        {0.34, 0.15, 0.66, 0.17, 0.01, 0x8090B0},  // lines of print
        {0.34, 0.21, 0.62, 0.23, 0.01, 0x8090B0}, {0.34, 0.27, 0.64, 0.29, 0.01, 0x8090B0},
        {0.08, 0.38, 0.92, 0.80, 0.07, 0x3C4654},  // the body's outline
        {0.10, 0.40, 0.90, 0.78, 0.06, 0x8C9AAE},  // the body
        {0.10, 0.40, 0.90, 0.52, 0.05, 0xB4C0D0},  // its lit top
        {0.20, 0.62, 0.80, 0.72, 0.02, 0x2A313B},  // the output slot
        {0.24, 0.70, 0.76, 0.94, 0.02, 0x6A6A6A},  // the printed sheet's edge
        {0.25, 0.70, 0.75, 0.93, 0.02, 0xFFFFFF},  // the printed sheet
        {0.30, 0.78, 0.70, 0.80, 0.01, 0x303030},  // its lines
        {0.30, 0.84, 0.62, 0.86, 0.01, 0x303030}, {0.76, 0.45, 0.84, 0.50, 0.025, 0x2EC44A},  // the ready light
    };
    for (const Shape& s : shapes) Paint(icon.pixels, size, s);
    return icon;
}
