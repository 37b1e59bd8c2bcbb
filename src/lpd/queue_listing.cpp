// SPDX-License-Identifier: Apache-2.0
// Job rows of LPRng's and BSD lpd's queue listings.
#include "lpd/queue_listing.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace lpd {
namespace {

std::vector<std::string> Words(const std::string& row) {
    std::istringstream in(row);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool AllDigits(const std::string& word) { return !word.empty() && std::all_of(word.begin(), word.end(), IsDigit); }

// The words from `first` up to, not including, `last`, with one blank between.
std::string Joined(const std::vector<std::string>& words, std::size_t first, std::size_t last) {
    std::string text;
    for (std::size_t i = first; i < last && i < words.size(); ++i) {
        if (!text.empty()) text.push_back(' ');
        text += words[i];
    }
    return text;
}

// BSD lpd's ranks: "active", or an ordinal ("1st", "22nd", "103rd", "11th").
bool IsBsdRank(const std::string& word) {
    if (word == "active") return true;
    std::size_t digits = 0;
    while (digits < word.size() && IsDigit(word[digits])) ++digits;
    if (digits == 0) return false;
    std::string suffix = word.substr(digits);
    return suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th";
}

// "1st root 2 a.txt, b.txt 12 bytes"
std::optional<ListedJob> BsdShortRow(const std::vector<std::string>& words) {
    const std::size_t n = words.size();
    if (n < 5 || !IsBsdRank(words[0]) || !AllDigits(words[2]) || words[n - 1] != "bytes" || !AllDigits(words[n - 2]))
        return std::nullopt;
    return ListedJob{words[2], Joined(words, 3, n - 2)};
}

// "1 root@localhost+840 A 840 /tmp/a.txt 6 00:19:05": the owner is user@host
// with the job's identifier, then the priority or class, the job number, the
// files (or the job's name), the size and the time.
std::optional<ListedJob> LprngRow(const std::vector<std::string>& words) {
    const std::size_t n = words.size();
    if (n < 4 || words[1].find('@') == std::string::npos) return std::nullopt;
    std::size_t job = AllDigits(words[2]) ? 2 : AllDigits(words[3]) ? 3 : 0;
    if (job == 0) return std::nullopt;
    std::size_t filesEnd = n;
    if (n >= job + 3 && AllDigits(words[n - 2]) && words[n - 1].find(':') != std::string::npos) filesEnd = n - 2;
    return ListedJob{words[job], Joined(words, job + 1, filesEnd)};
}

// A file row of BSD lpd's long listing: indented, the name, its size in bytes
// and perhaps the time ("        a b.txt      6 bytes -- Wed Dec 30 00:21:33 2026"),
// indented by a tab as the server sends it or by blanks as it is shown.
std::optional<std::string> BsdLongFileRow(const std::string& row) {
    if (row.empty() || (row[0] != ' ' && row[0] != '\t')) return std::nullopt;
    std::size_t bytes = row.rfind(" bytes");
    if (bytes == std::string::npos) return std::nullopt;
    std::size_t sizeStart = bytes;
    while (sizeStart > 0 && IsDigit(row[sizeStart - 1])) --sizeStart;
    if (sizeStart == bytes) return std::nullopt;
    std::string name = row.substr(0, sizeStart);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    return name;
}

// "root: 1st                    [job 002vm]", the files on the rows below.
std::optional<ListedJob> BsdLongHeading(const std::vector<std::string>& rows, std::size_t row,
                                        const std::vector<std::string>& words) {
    const std::size_t n = words.size();
    if (n != 4 || words[0].size() < 2 || words[0].back() != ':' || !IsBsdRank(words[1]) || words[2] != "[job" ||
        words[3].back() != ']')
        return std::nullopt;
    std::size_t digits = 0;
    while (digits < words[3].size() && IsDigit(words[3][digits])) ++digits;
    if (digits == 0) return std::nullopt;
    ListedJob job{words[3].substr(0, digits), ""};
    for (std::size_t next = row + 1; next < rows.size(); ++next) {
        std::optional<std::string> file = BsdLongFileRow(rows[next]);
        if (!file) break;
        if (!job.file.empty()) job.file += ", ";
        job.file += *file;
    }
    return job;
}

}  // namespace

std::optional<ListedJob> JobNamedBy(const std::vector<std::string>& rows, std::size_t row) {
    if (row >= rows.size()) return std::nullopt;
    std::vector<std::string> words = Words(rows[row]);
    if (auto job = BsdLongHeading(rows, row, words)) return job;
    if (auto job = BsdShortRow(words)) return job;
    return LprngRow(words);
}

}  // namespace lpd
