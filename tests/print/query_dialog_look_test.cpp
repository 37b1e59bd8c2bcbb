// SPDX-License-Identifier: Apache-2.0
// Dialog 113 as a user reads it: a server's queue listing in columns that
// line up, drawn in the system's fixed-pitch font.
#include "app/app_test_support.h"

#include "print/query_dialog.h"
#include "support/query_answer.h"
#include "resources/resource_ids.h"
#include "support/picture_ink.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace apptest;
namespace robot = pm::robot;

// The running program is fed made-up server answers, and the width of the ink drawn in the list's
// first row is measured. Ten narrow letters and ten wide ones must come out about equally wide,
// which a proportional font would not give. A realistic listing then replaces them and is saved as
// a picture.
constexpr const char* QUERY_TITLE = "Query Remote Printer Output";

// The list's first row: inside its border, left of the scroll bar.
LONG FirstRowInk(HWND list) {
    SWP swp{};
    WinQueryWindowPos(list, &swp);
    const LONG rowHeight = pm::WindowFont(list).MaxBaselineExt() + 2;
    // Window coordinates start at the bottom left, so the first row lies just below the top edge.
    // With cy 200 and a row height of 16, the strip runs from 182 up to 197.
    return testsupport::InkSpan(list, RECTL{3, swp.cy - 2 - rowHeight, swp.cx - 24, swp.cy - 3});
}

TEST_F(AppTest, TheQueryOutputListsInTheFixedPitchFont) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    programtest::QueryAnswerArrives({"iiiiiiiiii"});
                    HWND dialog = robot::WaitForWindow(QUERY_TITLE);
                    USER_EXPECT(dialog != 0);
                    HWND list = WinWindowFromID(dialog, IDL_QUERYOUTPUT);
                    CHAR font[32] = "";
                    USER_EXPECT(WinQueryPresParam(list, PP_FONTNAMESIZE, sizeof font, font) != 0);
                    USER_EXPECT(std::string(font) == "9.System Monospaced");
                    const LONG narrow = FirstRowInk(list);
                    // The dialog stays open, so this answer must refill the same list.
                    programtest::QueryAnswerArrives({"MMMMMMMMMM"});
                    const LONG wide = FirstRowInk(list);
                    // The first condition rules out a blank row, where two empty spans would look
                    // equal. The second allows less than one unit of difference per letter.
                    USER_EXPECT(narrow > 0 && wide - narrow < 10);

                    programtest::QueryAnswerArrives({"lp is ready and printing",
                                                     "Rank   Owner   Job  File(s)           Total Size",
                                                     "active ann     7    report.txt        1204 bytes",
                                                     "1st    zoe     8    a much longer name.ps  88211 bytes",
                                                     "2nd    ann     9    x                 3 bytes"});
                    USER_EXPECT(robot::ListItems(list).size() == 5);
                    USER_EXPECT(robot::SavePng(dialog, std::string(VANTREL_BIN_DIR) + "/../tests/query_output.png"));
                    robot::Key(VK_NEWLINE);
                    USER_EXPECT(robot::WaitForWindowGone(QUERY_TITLE));
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_EXIT));
                }),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
