// SPDX-License-Identifier: Apache-2.0
// The job file's format.
#include "kernel/terminal_job.h"

#include <charconv>

namespace terminal_job {

std::string JobFileText(const std::string& helperLink, const Job& job) {
    // The count is what tells arguments from environment when read back: argv {lpr, a.txt} with
    // LANG=C gives "2", "lpr", "a.txt", "LANG=C", each ended by NUL. An entry must hold no NUL
    // itself, or it would read back as two.
    std::string text = "#!" + helperLink + "\n" + std::to_string(job.argv.size());
    text.push_back('\0');
    for (const std::vector<std::string>* entries : {&job.argv, &job.environment}) {
        for (const std::string& entry : *entries) {
            text += entry;
            text.push_back('\0');
        }
    }
    return text;
}

// `job` is assigned only after every check has passed, so a false return leaves it as it was.
bool ReadJobFile(std::string_view text, Job& job) {
    const std::size_t lineEnd = text.find('\n');
    if (!text.starts_with("#!") || lineEnd == std::string_view::npos) return false;
    text.remove_prefix(lineEnd + 1);
    std::vector<std::string> entries;
    while (!text.empty()) {
        const std::size_t end = text.find('\0');
        if (end == std::string_view::npos) return false;  // cut short
        entries.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    std::size_t arguments = 0;
    if (entries.empty()) return false;
    const std::string& count = entries.front();
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), arguments);
    // The whole entry must be digits, so "2x" fails. `entries` includes the count itself: with
    // four entries the count may be 1 to 3, and 3 leaves the environment empty.
    if (error != std::errc() || end != count.data() + count.size() || arguments == 0 || arguments >= entries.size())
        return false;
    job.argv.assign(entries.begin() + 1, entries.begin() + 1 + static_cast<std::ptrdiff_t>(arguments));
    job.environment.assign(entries.begin() + 1 + static_cast<std::ptrdiff_t>(arguments), entries.end());
    return true;
}

}  // namespace terminal_job
