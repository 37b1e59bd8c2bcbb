// SPDX-License-Identifier: Apache-2.0
// Message box icons as shapes measured by their distance from each pixel, so
// that they come out sharp and smooth-edged at whatever size the display
// scale asks for.
#include "pm/msgbox_icon.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace pm {

namespace {

struct Point {
    float x;
    float y;  // downwards, as the picture's rows go
};

// Signed distances in units of the icon's size: negative inside a shape.
using Shape = std::function<float(Point)>;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

Shape Circle(Point centre, float radius) {
    return [=](Point p) { return Length(p.x - centre.x, p.y - centre.y) - radius; };
}

// A stroke from a to b with round ends.
Shape Stroke(Point a, Point b, float width) {
    return [=](Point p) {
        float dx = b.x - a.x, dy = b.y - a.y;
        float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) - width / 2;
    };
}

// A convex polygon with its corners in clockwise order on the screen.
Shape ConvexPolygon(std::vector<Point> corners) {
    return [corners = std::move(corners)](Point p) {
        float distance = -1e9f;
        for (size_t i = 0; i < corners.size(); ++i) {
            Point a = corners[i], b = corners[(i + 1) % corners.size()];
            float ex = b.x - a.x, ey = b.y - a.y, length = Length(ex, ey);
            // The outward normal of a clockwise edge, with y downwards.
            distance = std::max(distance, ((p.x - a.x) * -ey + (p.y - a.y) * ex) / -length);
        }
        return distance;
    };
}

Shape Union(std::vector<Shape> parts) {
    return [parts = std::move(parts)](Point p) {
        float distance = 1e9f;
        for (const Shape& part : parts) distance = std::min(distance, part(p));
        return distance;
    };
}

// A stroke along a polyline.
Shape Path(std::initializer_list<Point> points, float width) {
    std::vector<Shape> strokes;
    for (auto it = points.begin(); it + 1 != points.end(); ++it) strokes.push_back(Stroke(*it, *(it + 1), width));
    return Union(std::move(strokes));
}

struct IconDesign {
    Shape badge;                    // the coloured plate
    std::uint32_t badgeColour = 0;  // 0xRRGGBB
    std::uint32_t edgeColour = 0;
    Shape mark;  // the sign on it
    std::uint32_t markColour = 0;
};

IconDesign Exclamation() {
    return {ConvexPolygon({{0.5f, 0.05f}, {0.97f, 0.91f}, {0.03f, 0.91f}}), 0xF2C200, 0x6B5000,
            Union({Stroke({0.5f, 0.36f}, {0.5f, 0.62f}, 0.11f), Circle({0.5f, 0.77f}, 0.065f)}), 0x000000};
}

IconDesign Information() {
    return {Circle({0.5f, 0.5f}, 0.46f), 0x1F5FBF, 0x0D2D66,
            Union({Circle({0.5f, 0.27f}, 0.07f), Stroke({0.5f, 0.44f}, {0.5f, 0.76f}, 0.12f)}), 0xFFFFFF};
}

IconDesign Question() {
    // The hook of the question mark: an arc over the top, then down to the stem.
    constexpr float cx = 0.5f, cy = 0.37f, r = 0.15f, pi = 3.14159265f;
    auto arc = [&](float degrees) {
        float a = degrees * pi / 180;
        return Point{cx + r * std::cos(a), cy - r * std::sin(a)};
    };
    Shape hook = Path(
        {arc(195), arc(160), arc(125), arc(90), arc(55), arc(20), arc(-15), arc(-50), {0.5f, 0.56f}, {0.5f, 0.62f}},
        0.1f);
    return {Circle({0.5f, 0.5f}, 0.46f), 0x2E7D32, 0x12401A, Union({hook, Circle({0.5f, 0.78f}, 0.065f)}), 0xFFFFFF};
}

IconDesign Hand() {
    return {Circle({0.5f, 0.5f}, 0.46f), 0xC62828, 0x6A0A0A,
            Union({Stroke({0.32f, 0.32f}, {0.68f, 0.68f}, 0.12f), Stroke({0.68f, 0.32f}, {0.32f, 0.68f}, 0.12f)}),
            0xFFFFFF};
}

// Colour laid over what is there with a coverage, premultiplied.
struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
    void Over(std::uint32_t rgb, float coverage) {
        r = ((rgb >> 16) & 0xFF) / 255.0f * coverage + r * (1 - coverage);
        g = ((rgb >> 8) & 0xFF) / 255.0f * coverage + g * (1 - coverage);
        b = (rgb & 0xFF) / 255.0f * coverage + b * (1 - coverage);
        a = coverage + a * (1 - coverage);
    }
    std::uint32_t Argb() const {
        if (a <= 0) return 0;
        auto channel = [&](float c) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(c / a, 0.0f, 1.0f) * 255));
        };
        return static_cast<std::uint32_t>(std::lround(a * 255)) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
};

// How much of a pixel a shape covers, from its distance in pixels.
float Coverage(float distancePixels) { return std::clamp(0.5f - distancePixels, 0.0f, 1.0f); }

}  // namespace

std::vector<std::uint32_t> RenderMessageBoxIcon(ULONG iconStyle, int size) {
    if (size <= 0) return {};
    std::vector<std::uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    IconDesign design;
    switch (iconStyle & kMessageBoxIconMask) {
        case MB_ICONEXCLAMATION:
            design = Exclamation();
            break;
        case MB_ICONASTERISK:
            design = Information();
            break;
        case MB_ICONQUESTION:
            design = Question();
            break;
        case MB_ICONHAND:
            design = Hand();
            break;
        default:
            return pixels;
    }
    const float scale = static_cast<float>(size);
    const float edge = std::max(1.0f, scale / 24);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Point p{(x + 0.5f) / scale, (y + 0.5f) / scale};
            float badge = design.badge(p) * scale;
            Pixel pixel;
            pixel.Over(design.edgeColour, Coverage(badge));
            float inside = Coverage(badge + edge);
            pixel.Over(design.badgeColour, inside);
            pixel.Over(design.markColour, std::min(inside, Coverage(design.mark(p) * scale)));
            pixels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] = pixel.Argb();
        }
    }
    return pixels;
}

}  // namespace pm
