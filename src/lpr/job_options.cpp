// SPDX-License-Identifier: Apache-2.0
// Reading -# and -J.
#include "lpr/job_options.h"

#include <charconv>

#include "lpd/control_file.h"

// Checks the text given for a copy count or a job title. Both functions assign their result only
// after every check has passed, so a refused value leaves the caller's default in place and only
// `error` changes.
bool ParseCopies(std::string_view value, int& copies, std::string& error) {
    const std::string range = "give 1 to " + std::to_string(lpd::kMostCopies);
    int number = 0;
    const char* end = value.data() + value.size();
    auto [stop, problem] = std::from_chars(value.data(), end, number);
    // from_chars would take a sign; a count is digits alone.
    const bool digits_only = !value.empty() && value.front() >= '0' && value.front() <= '9';
    // "3x" parses as 3 but leaves `stop` short of `end`; a number too big for int sets `problem`.
    if (!digits_only || problem != std::errc() || stop != end || number < 1 || number > lpd::kMostCopies) {
        error = "invalid number of copies '" + std::string(value) + "': " + range;
        return false;
    }
    copies = number;
    return true;
}

bool ParseJobTitle(std::string_view value, std::string& title, std::string& error) {
    if (value.empty()) {
        error = "option -J needs a title";
        return false;
    }
    for (char c : value) {
        // Where char is signed, UTF-8 bytes from 0x80 up would otherwise compare as below 0x20.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            error = "a job title cannot hold control characters";
            return false;
        }
    }
    title = lpd::CleanField(value, lpd::kJobNameLimit);
    return true;
}
