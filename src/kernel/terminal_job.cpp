// The job file's format.
#include "kernel/terminal_job.h"

namespace terminal_job {

std::string JobFileText(const std::string& helperLink, const std::vector<std::string>& argv)
{
    std::string text = "#!" + helperLink + "\n";
    for (const std::string& argument : argv) {
        text += argument;
        text.push_back('\0');
    }
    return text;
}

std::vector<std::string> ArgumentsOfJobFile(std::string_view text)
{
    std::vector<std::string> argv;
    const std::size_t lineEnd = text.find('\n');
    if (!text.starts_with("#!") || lineEnd == std::string_view::npos) return argv;
    text.remove_prefix(lineEnd + 1);
    while (!text.empty()) {
        const std::size_t end = text.find('\0');
        if (end == std::string_view::npos) return {};  // cut short
        argv.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return argv;
}

}  // namespace terminal_job
