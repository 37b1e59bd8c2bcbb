// SPDX-License-Identifier: Apache-2.0
// Which mounted file systems become drives.
#include "kernel/mount_table.h"

#include "kernel/path_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// The mounts file writes blank, tab, newline and backslash in a field as
// "\" and three octal digits.
std::string UnescapeField(std::string_view field) {
    std::string result;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The bound lets an escape end the field: for "\040" alone, i is 0 and 3 is below the size
        // of 4. A backslash with fewer than three characters after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                // Each octal digit gives three bits: "\040" becomes 0, 4 << 3 and 0 put together,
                // which is 32, a blank.
                result += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0'));
                // Skips the digits; the loop's own ++i then passes the backslash.
                i += 3;
                continue;
            }
        }
        result += field[i];
    }
    return result;
}

// The first two blank-separated fields of a line: source and mount point.
bool SplitMountLine(std::string_view line, std::string_view& source, std::string_view& mountPoint) {
    const std::size_t sourceEnd = line.find(' ');
    if (sourceEnd == std::string_view::npos) return false;
    const std::size_t pointEnd = line.find(' ', sourceEnd + 1);
    source = line.substr(0, sourceEnd);
    // With no second blank the mount point runs to the end of the line.
    mountPoint = line.substr(sourceEnd + 1,
                             pointEnd == std::string_view::npos ? std::string_view::npos : pointEnd - sourceEnd - 1);
    return !mountPoint.empty();
}

}  // namespace

std::vector<std::string> DeviceMountPoints(std::string_view mountsText) {
    std::vector<std::string> result;
    std::size_t pos = 0;
    while (pos < mountsText.size()) {
        std::size_t end = mountsText.find('\n', pos);
        if (end == std::string_view::npos) end = mountsText.size();
        const std::string_view line = mountsText.substr(pos, end - pos);
        // Moved on before the checks below, so that their continue goes to the next line and not
        // to this one again.
        pos = end + 1;

        std::string_view source;
        std::string_view field;
        if (!SplitMountLine(line, source, field) || !source.starts_with("/dev/")) continue;
        // Unescaped after the split, not before: a blank inside the name, written "\040", would
        // otherwise end the field early.
        const std::string mountPoint = UnescapeField(field);
        if (mountPoint.empty() || mountPoint.front() != '/') continue;
        const std::string normalized = NormalizeAbsolutePath(mountPoint);
        if (normalized == "/") continue;
        // A place that was mounted over appears more than once in the text; its first entry
        // decides its position.
        if (std::find(result.begin(), result.end(), normalized) != result.end()) continue;
        result.push_back(normalized);
    }
    return result;
}

std::vector<std::string> ReadDriveMountPoints() {
    // "/" goes in unchecked and is the whole result when the mounts file cannot be read, as the
    // text is then empty.
    std::vector<std::string> result{"/"};
    std::ifstream mounts("/proc/self/mounts");
    const std::string text{std::istreambuf_iterator<char>(mounts), std::istreambuf_iterator<char>()};
    for (std::string& mountPoint : DeviceMountPoints(text)) {
        struct stat info {};
        // A mount point that stat cannot reach is left out without an error.
        if (stat(mountPoint.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) result.push_back(std::move(mountPoint));
    }
    return result;
}
