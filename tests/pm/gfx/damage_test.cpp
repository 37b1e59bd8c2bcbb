// SPDX-License-Identifier: Apache-2.0
// What a framebuffer records as drawn, so that a display sends only that:
// the areas themselves, and a typed character that repaints one field.
#include "pm/control_owner.h"
#include "pm/core.h"
#include "pm/gfx/damage.h"
#include "pm/robot/robot.h"

#include <gtest/gtest.h>

namespace pm::gfx {
void PrintTo(const Rect& r, std::ostream* out) { *out << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}"; }
}  // namespace pm::gfx

namespace {

using pm::gfx::Damage;
using pm::gfx::Rect;

struct DamageCase {
    const char* what;
    std::vector<Rect> added;
    std::vector<Rect> taken;
};

TEST(Damage, KeepsTheAreasDrawnWithoutRepeatingThem) {
    const std::vector<DamageCase> cases{
        {"nothing", {}, {}},
        {"empty areas", {{5, 5, 0, 10}, {5, 5, 10, 0}}, {}},
        {"two apart", {{0, 0, 10, 10}, {50, 50, 5, 5}}, {{0, 0, 10, 10}, {50, 50, 5, 5}}},
        {"a child inside its parent", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
        {"a parent after its child", {{10, 10, 20, 20}, {0, 0, 100, 100}}, {{0, 0, 100, 100}}},
        {"the same twice", {{3, 4, 5, 6}, {3, 4, 5, 6}}, {{3, 4, 5, 6}}},
    };
    for (const DamageCase& c : cases) {
        Damage damage;
        for (const Rect& r : c.added) damage.Add(r);
        EXPECT_EQ(damage.Take(), c.taken) << c.what;
        EXPECT_TRUE(damage.Empty()) << c.what << ": taken, nothing is left";
    }
}

TEST(Damage, ManySmallAreasBecomeTheOneThatCoversThem) {
    Damage damage;
    for (int i = 0; i < 40; ++i) damage.Add({i * 10, i * 3, 4, 2});
    const std::vector<Rect> taken = damage.Take();
    ASSERT_LE(taken.size(), 16u);
    Rect all;
    for (const Rect& r : taken) all = pm::gfx::Union(all, r);
    EXPECT_EQ(all, (Rect{0, 0, 394, 119}));
}

constexpr USHORT kField = 10;

// The framebuffer's record of what was drawn since it was last taken.
std::vector<Rect> TakeDrawn(HWND top) {
    std::shared_ptr<pm::Framebuffer> framebuffer;
    {
        pm::LayerLock lock(pm::LayerMutex());
        if (pm::Window* w = pm::FindWindowLocked(top)) framebuffer = w->surface;
    }
    if (!framebuffer) return {};
    std::lock_guard lock(framebuffer->mutex);
    return framebuffer->changed.Take();
}

TEST(Damage, ATypedCharacterRedrawsOnlyItsField) {
    pmtest::OwnerWindow owner([](HAB, HWND hwnd) {
        pmtest::AddControl(hwnd, WC_ENTRYFIELD, kField, "", ES_MARGIN | WS_TABSTOP, 20, 40, 200, 26);
    });
    HWND field = owner.Control(kField);
    pm::robot::Click(field);
    ASSERT_TRUE(pm::robot::WaitIdle());
    ASSERT_FALSE(TakeDrawn(owner.hwnd()).empty()) << "the window was drawn when it was shown";

    pm::robot::Type("a");
    ASSERT_TRUE(pm::robot::WaitIdle());
    EXPECT_EQ(pm::robot::Text(field), "a");
    // The owner is 240 high; the field's top row is 240 - (40 + 26) from the top.
    EXPECT_EQ(TakeDrawn(owner.hwnd()), (std::vector<Rect>{{20, 240 - 66, 200, 26}}));
}

}  // namespace
