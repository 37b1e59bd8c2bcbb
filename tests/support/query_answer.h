// SPDX-License-Identifier: Apache-2.0
// What the query's worker hands the main window when an answer has come, for
// tests that show the query's output without a server to ask.
#pragma once

#include "app/state/app_state.h"
#include "print/query_dialog.h"
#include "print/query_request.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace programtest {

// The answer names a queue that no selection names, so the dialog never asks
// that server again while the test looks at it.
inline void QueryAnswerArrives(const std::vector<std::string>& lines) {
    auto answer = std::make_unique<QueryAnswer>();
    std::memset(answer.get(), 0, sizeof *answer);
    for (size_t i = 0; i < lines.size(); ++i)
        std::snprintf(answer->rows.Line[i], sizeof answer->rows.Line[i], "%s", lines[i].c_str());
    std::snprintf(answer->szPrinter, sizeof answer->szPrinter, "%s", "(test)");
    std::snprintf(answer->szServer, sizeof answer->szServer, "%s", "(test)");
    WinSendMsg(AppState.hwndClient, WM_QUERY_ANSWER, MPFROMP(answer.get()), nullptr);
}

}  // namespace programtest
