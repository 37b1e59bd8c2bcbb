// SPDX-License-Identifier: Apache-2.0
// Reading and setting the options' check marks on the main frame's menu.
#include "config/options.h"

#include "app/state/app_state.h"

namespace {

HWND MainMenu() { return WinWindowFromID(AppState.hwndFrame, FID_MENU); }

}  // namespace

BOOL IsOptionChecked(USHORT item) {
    MRESULT attribute = WinSendMsg(MainMenu(), MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE), MPFROMSHORT(MIA_CHECKED));
    return LONGFROMMR(attribute) == MIA_CHECKED;
}

void SetOptionCheck(USHORT item, BOOL checked) {
    WinSendMsg(MainMenu(), MM_SETITEMATTR, MPFROM2SHORT(item, TRUE),
               MPFROM2SHORT(MIA_CHECKED, checked ? MIA_CHECKED : 0));
}
