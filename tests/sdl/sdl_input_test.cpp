// Real X input reaches the program's controls: xdotool types into an entry
// field, presses Tab and Enter, clicks a button, and closes the window the
// way a window manager's close button does.
#include "pm/control_owner.h"
#include "pm/headless/robot.h"

#include <gtest/gtest.h>

#include "x_session.h"

namespace {

using namespace pm;
using pmtest::AddControl;
using pmtest::OwnerWindow;

constexpr USHORT kField = 10;
constexpr USHORT kButton = 20;

void FieldAndButton(HAB, HWND owner) {
    AddControl(owner, WC_ENTRYFIELD, kField, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP, 10, 150, 300, 26);
    AddControl(owner, WC_BUTTON, kButton, "~Send", BS_PUSHBUTTON | WS_TABSTOP, 10, 20, 100, 30);
}

void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    xtest::ToolRun run = xtest::Run(command);
    ASSERT_EQ(run.exitCode, 0) << "xdotool " << args.front() << ": " << run.err;
}

// Keys that reached the owner: virtual key codes of its WM_CHAR presses,
// leaving out Shift, which xdotool pressed for the capital letter.
std::vector<USHORT> KeysAtOwner(OwnerWindow& owner) {
    std::vector<USHORT> keys;
    for (const pmtest::Received& r : owner.log().Of(WM_CHAR)) {
        if (HIUSHORT(r.mp2) != VK_SHIFT) keys.push_back(HIUSHORT(r.mp2));
    }
    return keys;
}

class SdlInput : public ::testing::Test {
protected:
    void SetUp() override { setenv("VANTREL_DISPLAY", "sdl", 1); }
};

TEST_F(SdlInput, TypingKeysAndAClickArriveFromTheXServer) {
    OwnerWindow owner(FieldAndButton);
    ASSERT_NE(owner.hwnd(), 0u);
    HWND field = owner.Control(kField);
    HWND button = owner.Control(kButton);
    WinSetFocus(HWND_DESKTOP, field);
    robot::WaitIdle();

    const unsigned long window = xtest::WindowWithTitle(pmtest::kOwnerTitle);
    ASSERT_NE(window, 0u) << "one native window with the owner's title";
    Xdotool({"windowfocus", "--sync", std::to_string(window)});

    // Typed text, once each (the space bar too), corrected with Backspace.
    Xdotool({"type", "--delay", "15", "Hello wurld"});
    Xdotool({"key", "--delay", "15", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
    Xdotool({"type", "--delay", "15", "orld"});
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::Text(field) == "Hello world"; }, 5000))
        << "the field holds \"" << robot::Text(field) << "\"";

    // Tab and Enter are not the field's: they go on to its owner.
    Xdotool({"key", "--delay", "15", "Tab", "Return"});
    EXPECT_TRUE(robot::WaitUntil([&] { return KeysAtOwner(owner).size() >= 2; }, 5000));
    EXPECT_EQ(KeysAtOwner(owner), (std::vector<USHORT>{VK_TAB, VK_NEWLINE}));

    // A click at the button's place on the screen presses it.
    POINTL centre{50, 15};
    WinMapWindowPoints(button, owner.hwnd(), &centre, 1);
    SWP frame{};
    WinQueryWindowPos(owner.hwnd(), &frame);
    const LONG fromTop = frame.cy - 1 - centre.y;
    Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(centre.x), std::to_string(fromTop)});
    Xdotool({"click", "1"});
    EXPECT_TRUE(robot::WaitUntil([&] { return !owner.log().Of(WM_COMMAND).empty(); }, 5000));
    auto commands = owner.log().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOUSHORT(commands[0].mp1), kButton);
    EXPECT_EQ(commands[0].mp2, MAKEULONG(CMDSRC_PUSHBUTTON, TRUE)) << "pressed with the mouse";
    EXPECT_EQ(robot::Focus(), button);

    // The close button of a window manager ends the program's message loop.
    ASSERT_TRUE(xtest::SendCloseRequest(window));
    EXPECT_TRUE(robot::WaitForWindowGone(pmtest::kOwnerTitle, 5000));
}

}  // namespace
