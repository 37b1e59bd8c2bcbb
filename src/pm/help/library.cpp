// SPDX-License-Identifier: Apache-2.0
// Reading help libraries.
#include "pm/help/library.h"

#include "kernel/program_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace pm {

namespace {

// Finds a help library on disk, parses it into panels keyed by number, and answers lookups and
// searches over them. Load walks the search directories and passes file contents to Parse, which
// fills panels_; the query methods then return pointers into that map, so these must not outlive
// the library. Link markup stays in the panel text until ParseHelpRuns splits it, and Search goes
// through PlainHelpText to match what the reader sees.
std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
    return s;
}

std::vector<std::string> SearchDirectories() {
    std::vector<std::string> dirs;
    // Directories from HELP come first and so win over the program's own. Empty entries are
    // skipped: "a::b" gives "a" and "b".
    if (const char* help = std::getenv("HELP")) {
        std::string list = help;
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find_first_of(":;", start);
            if (end == std::string::npos) end = list.size();
            if (end > start) dirs.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    // The program's own data directories, in the build tree or an installed one.
    for (std::string& dir : OwnDataDirectories()) dirs.push_back(std::move(dir));
    return dirs;
}

}  // namespace

std::optional<HelpLibrary> HelpLibrary::Parse(const std::string& text) {
    HelpLibrary library;
    std::istringstream in(text);
    std::string line;
    HelpPanel* current = nullptr;
    while (std::getline(in, line)) {
        line = TrimRight(line);
        // Once a panel has begun, a line starting with "#" is part of its text.
        if (line.rfind("#", 0) == 0 && !current) continue;
        if (line.rfind(":panel ", 0) == 0) {
            std::istringstream header(line.substr(7));
            int number = -1;
            // One bad panel number rejects the whole library, not just that panel.
            if (!(header >> number) || number < 0 || number > 65535) return std::nullopt;
            std::string title;
            std::getline(header, title);
            title.erase(0, title.find_first_not_of(' '));
            HelpPanel& panel = library.panels_[number];
            // A repeated number replaces the earlier panel, title and text. The pointer kept in
            // current stays valid as panels are added, because map elements do not move.
            panel = HelpPanel{number, title, ""};
            current = &panel;
            continue;
        }
        if (!current) continue;
        // No newline goes before the first text, so blank lines right after the header vanish.
        // Those between paragraphs stay, and the loop after reading strips those at the end.
        if (!current->text.empty()) current->text += '\n';
        current->text += line;
    }
    if (library.panels_.empty()) return std::nullopt;
    for (auto& [number, panel] : library.panels_) {
        while (!panel.text.empty() && panel.text.back() == '\n') panel.text.pop_back();
    }
    return library;
}

std::optional<HelpLibrary> HelpLibrary::Load(const std::string& name) {
    // A name is looked up directly in the listed directories, so one with a slash is refused.
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    for (const std::string& dir : SearchDirectories()) {
        std::ifstream file(dir + "/" + name);
        if (!file) continue;
        std::stringstream content;
        content << file.rdbuf();
        // A file that opens but does not parse does not end the search; the next directory is
        // tried.
        if (auto library = Parse(content.str())) return library;
    }
    return std::nullopt;
}

const HelpPanel* HelpLibrary::Find(int number) const {
    auto it = panels_.find(number);
    return it == panels_.end() ? nullptr : &it->second;
}

std::vector<HelpRun> ParseHelpRuns(const std::string& text) {
    std::vector<HelpRun> runs;
    auto plain = [&](std::string_view piece) {
        if (piece.empty()) return;
        // Joins adjacent plain pieces, so brackets that turn out to be text do not split a run.
        if (!runs.empty() && runs.back().link < 0) {
            runs.back().text += piece;
        } else {
            runs.push_back(HelpRun{std::string(piece), -1});
        }
    };
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find("[[", at);
        if (open == std::string::npos) break;
        const size_t bar = text.find('|', open + 2);
        const size_t close = text.find("]]", open + 2);
        int number = -1;
        // A link needs one to five characters before the bar, and the bar before the closing
        // brackets. Five digits reach at most 99999, so the sum below cannot overflow an int.
        if (bar != std::string::npos && close != std::string::npos && bar < close && bar > open + 2 &&
            bar - open - 2 <= 5) {
            number = 0;
            for (size_t i = open + 2; i < bar; ++i) {
                if (text[i] < '0' || text[i] > '9') {
                    number = -1;
                    break;
                }
                number = number * 10 + (text[i] - '0');
            }
        }
        if (number < 0 || close == bar + 1) {  // not a link: the brackets are text
            // Takes the text up to and including "[[" as plain and resumes right after it, so a
            // real link further on is still found.
            plain(std::string_view(text).substr(at, open + 2 - at));
            at = open + 2;
            continue;
        }
        plain(std::string_view(text).substr(at, open - at));
        // In "Choose [[1350|File > Print]] to print." open is 7, bar 13 and close 26: the words
        // are the 12 characters from 14, and scanning resumes at 28.
        runs.push_back(HelpRun{text.substr(bar + 1, close - bar - 1), number});
        at = close + 2;
    }
    plain(std::string_view(text).substr(std::min(at, text.size())));
    return runs;
}

std::string PlainHelpText(const std::string& text) {
    std::string plain;
    for (const HelpRun& run : ParseHelpRuns(text)) plain += run.text;
    return plain;
}

std::vector<const HelpPanel*> HelpLibrary::ByNumber() const {
    std::vector<const HelpPanel*> list;
    for (auto& [number, panel] : panels_) list.push_back(&panel);
    return list;
}

std::vector<const HelpPanel*> HelpLibrary::Search(const std::string& query) const {
    auto lower = [](std::string s) {
        for (char& c : s) {
            // Folds ASCII letters alone; other bytes must match exactly.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return s;
    };
    std::vector<std::string> words;
    std::istringstream in(lower(query));
    for (std::string word; in >> word;) words.push_back(word);
    std::vector<const HelpPanel*> found;
    // A query without words finds nothing, where all_of on an empty list would match every panel.
    if (words.empty()) return found;
    for (auto& [number, panel] : panels_) {
        // The newline keeps a word from matching across the end of the title and the start of the
        // text.
        const std::string haystack = lower(panel.title + "\n" + PlainHelpText(panel.text));
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::string& w) { return haystack.find(w) != std::string::npos; })) {
            found.push_back(&panel);
        }
    }
    return found;
}

std::vector<const HelpPanel*> HelpLibrary::ByTitle() const {
    std::vector<const HelpPanel*> list;
    for (auto& [number, panel] : panels_) list.push_back(&panel);
    // Titles compare byte by byte, so capitals sort before small letters. Panels with equal titles
    // stay in number order.
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->title < b->title; });
    return list;
}

}  // namespace pm
