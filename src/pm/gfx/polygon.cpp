// SPDX-License-Identifier: Apache-2.0
// Scanline polygon filling with sub-scanlines for vertical antialiasing and
// exact span coverage horizontally.
#include "pm/gfx/polygon.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pm::gfx {

namespace {

// Each sub-scanline adds at most 1/16 to a pixel, which sets the steps of vertical antialiasing.
constexpr int kSubScanlines = 16;

// Where an edge meets a sub-scanline: x counts from the left of the filled area, and winding is 1
// for an edge going down, -1 for one going up.
struct Crossing {
    float x;
    int winding;
};

// Adds weight times the covered part of each pixel to coverage, for the span
// a..b measured from the left of the coverage row.
void AddSpan(std::vector<float>& coverage, float a, float b, float weight) {
    const float width = static_cast<float>(coverage.size());
    // A span wholly outside the row collapses to nothing and returns below; otherwise a is less
    // than the width, so first is a valid index.
    a = std::clamp(a, 0.0f, width);
    b = std::clamp(b, 0.0f, width);
    if (b <= a) return;
    const int first = static_cast<int>(a);
    const int last = static_cast<int>(b);
    if (first == last) {
        coverage[first] += (b - a) * weight;
        return;
    }
    // A span 1.25..3.5 gives pixel 1 a share of 0.75, pixel 2 a whole and pixel 3 a half, each
    // times weight.
    coverage[first] += (first + 1 - a) * weight;
    for (int i = first + 1; i < last; ++i) coverage[i] += weight;
    // When b is the full width, last is one past the end and has nothing to add.
    if (last < static_cast<int>(coverage.size())) coverage[last] += (b - last) * weight;
}

}  // namespace

void FillPolygon(Surface& surface, const Rect& clip, std::span<const PointF> points, Rgb colour) {
    if (points.size() < 3) return;
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const PointF& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const Rect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                   static_cast<int>(std::ceil(maxX)) - static_cast<int>(std::floor(minX)),
                   static_cast<int>(std::ceil(maxY)) - static_cast<int>(std::floor(minY))};
    const Rect area = Intersect(Intersect(box, clip), surface.Bounds());
    if (area.Empty()) return;

    std::vector<float> coverage(static_cast<std::size_t>(area.w));
    std::vector<Crossing> crossings;
    for (int y = area.y; y < area.Bottom(); ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        for (int sub = 0; sub < kSubScanlines; ++sub) {
            // Samples lie in the middle of each sub-scanline: for row 10 they run from 10.03125 to
            // 10.96875.
            const float scanY = y + (sub + 0.5f) / kSubScanlines;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const PointF& p = points[i];
                const PointF& q = points[(i + 1) % points.size()];
                // A vertex exactly on the line counts as above it for both its edges, so a path
                // passing through it crosses once, not twice. Horizontal edges are skipped here,
                // which keeps the division below from dividing by zero.
                if ((p.y <= scanY) == (q.y <= scanY)) continue;
                const float x = p.x + (scanY - p.y) * (q.x - p.x) / (q.y - p.y);
                crossings.push_back({x - area.x, q.y > p.y ? 1 : -1});
            }
            std::sort(crossings.begin(), crossings.end(), [](auto& a, auto& b) { return a.x < b.x; });
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].winding;
                // Crossings are sorted by x, so the running sum tells whether the stretch up to
                // the next one is inside.
                if (winding != 0) AddSpan(coverage, crossings[i].x, crossings[i + 1].x, 1.0f / kSubScanlines);
            }
        }
        for (int x = 0; x < area.w; ++x) {
            // Float sums of the sixteenths may end slightly above 1, which would overflow the
            // 8-bit coverage.
            const float covered = std::min(coverage[x], 1.0f);
            surface.BlendPixel(area.x + x, y, colour, static_cast<std::uint8_t>(std::lround(covered * 255)));
        }
    }
}

}  // namespace pm::gfx
