// SPDX-License-Identifier: Apache-2.0
// The system keys as a user meets them in a frame and in a dialog: an
// accelerator gives the same message with the same command source in both.
#include "dialog_test_support.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

namespace robot = pm::robot;

// The id ties the dialog template to the WinDlgBox call that loads it, and the field's id lets the
// test look up the control it expects to hold the focus.
constexpr USHORT kDialog = 600;
constexpr USHORT kField = 10;

// Built once, on the first call, and kept until the process ends, so the pointer handed to the
// program's thread stays valid.
const pm::ResourceModule& Resources() {
    static const pm::ResourceModule module = [] {
        pm::ResourceModule m;
        m.dialogs.push_back(pm::DialogTemplate{
            kDialog,
            "Keys dialog",
            FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
            0,
            0,
            160,
            60,
            {
                {WC_ENTRYFIELD, kField, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 10, 36, 100, 10},
                {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 10, 6, 50, 14},
                {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 70, 6, 50, 14},
            }});
        return m;
    }();
    return module;
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

enum class Where { Frame, Dialog };

// The program: a standard window, or a dialog over an owner, until it closes.
std::unique_ptr<pmtest::ProgramThread> RunProgram(Where where) {
    // The lambda takes `where` by value because it runs on the program's thread, which goes on
    // after this function has returned.
    return pmtest::StartProgram(&Resources(), [where](HAB hab) {
        if (where == Where::Dialog) {
            HWND owner = pmtest::CreateOwner(hab);
            // WinDlgBox runs its own modal loop and returns only when the dialog is dismissed, so
            // this branch needs no message loop and the owner outlives the dialog.
            WinDlgBox(HWND_DESKTOP, owner, WinDefDlgProc, 0, kDialog, nullptr);
            WinDestroyWindow(owner);
            return;
        }
        WinRegisterClass(hab, "KeysClient", ClientProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        HWND client = 0;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "KeysClient", "Keys frame", 0, 0, 0, &client);
        // Activating the frame matters: the test expects its client to have the focus before a key
        // is pressed.
        WinSetWindowPos(frame, HWND_TOP, 40, 40, 300, 200, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
        pmtest::RunMessageLoop(hab);
        WinDestroyWindow(frame);
    });
}

struct Accelerator {
    const char* name;
    USHORT key;
    USHORT modifiers;
    ULONG msg;       // what the program's loop hands on in its place
    bool atFocus;    // to the focus window; else to the frame or dialog itself
    USHORT command;  // low word of mp1
};

struct Case {
    Where where;
    Accelerator accelerator;
};
// GoogleTest finds this by argument type and prints, say, "DialogAltF4" for a failing case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << (c.where == Where::Frame ? "Frame" : "Dialog") << c.accelerator.name;
}

class SystemKeys : public ::testing::TestWithParam<Case> {};

TEST_P(SystemKeys, AnAcceleratorGivesItsMessageWithTheAcceleratorSource) {
    const Case& c = GetParam();
    auto program = RunProgram(c.where);
    HWND top = robot::WaitForWindow(c.where == Where::Frame ? "Keys frame" : "Keys dialog");
    ASSERT_NE(top, 0u);
    // The focus is read only after the program has settled, as a window can be found before it has
    // been activated.
    ASSERT_TRUE(robot::WaitIdle());
    const HWND focus = robot::Focus();
    ASSERT_EQ(focus, c.where == Where::Frame ? WinWindowFromID(top, FID_CLIENT) : WinWindowFromID(top, kField));
    // F1 is looked for at the client or entry field, Alt+F4 at the frame or dialog itself. Only
    // this one window is recorded, so the choice has to be made before the key is sent.
    const HWND receiver = c.accelerator.atFocus ? focus : top;
    robot::RecordMessages(receiver);
    robot::Key(c.accelerator.key, c.accelerator.modifiers);
    std::vector<QMSG> seen = robot::MessagesRecorded();
    robot::RecordMessages(0);

    auto given = std::find_if(seen.begin(), seen.end(), [&](const QMSG& q) { return q.msg == c.accelerator.msg; });
    ASSERT_NE(given, seen.end()) << pm::MessageName(c.accelerator.msg) << " never reached the window";
    EXPECT_EQ(given->hwnd, receiver);
    EXPECT_EQ(SHORT1FROMMP(given->mp1), c.accelerator.command);
    // The low word is the command source; the high word is FALSE because no pointer device was
    // used.
    EXPECT_EQ(LONGFROMMP(given->mp2), MAKEULONG(CMDSRC_ACCELERATOR, FALSE));
    // Only key-down messages count here; a WM_CHAR for the release may still arrive.
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](const QMSG& q) {
        return q.msg == WM_CHAR && !(SHORT1FROMMP(q.mp1) & KC_KEYUP);
    })) << "the key press went on as well";

    // Alt+F4 cases may have closed the window already. After F1 it is still open and must be
    // closed here, or Join would wait for a program that never ends.
    if (WinIsWindow(0, top)) robot::Key(VK_F4, KC_ALT);
    program->Join();
}

const Accelerator kHelp{"F1", VK_F1, 0, WM_HELP, true, 0};
const Accelerator kShiftHelp{"ShiftF1", VK_F1, KC_SHIFT, WM_HELP, true, 0};
const Accelerator kClose{"AltF4", VK_F4, KC_ALT, WM_SYSCOMMAND, false, SC_CLOSE};

INSTANTIATE_TEST_SUITE_P(FramesAndDialogs, SystemKeys,
                         ::testing::Values(Case{Where::Frame, kHelp}, Case{Where::Frame, kShiftHelp},
                                           Case{Where::Frame, kClose}, Case{Where::Dialog, kHelp},
                                           Case{Where::Dialog, kShiftHelp}, Case{Where::Dialog, kClose}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, and each
                             // must be unique in the suite, so window kind and key name are simply
                             // joined, as in "FrameShiftF1".
                             return std::string(info.param.where == Where::Frame ? "Frame" : "Dialog") +
                                    info.param.accelerator.name;
                         });

}  // namespace
