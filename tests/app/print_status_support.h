// SPDX-License-Identifier: Apache-2.0
// The main window's client area as a user reads it: its lines of text.
#pragma once

#include "app/state/app_state.h"
#include "pm/robot/robot.h"

#include <string>
#include <vector>

namespace apptest {

// What the client shows, line by line.
inline std::vector<std::string> Shown() {
    pm::robot::WaitIdle();
    std::vector<std::string> lines;
    std::string text = pm::robot::Text(AppState.hwndClient);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

}  // namespace apptest
