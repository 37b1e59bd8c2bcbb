// Reading help libraries.
#include "pm/help_library.h"

#include "kernel/program_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pm {

namespace {

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
    return s;
}

std::vector<std::string> SearchDirectories() {
    std::vector<std::string> dirs;
    if (const char* help = std::getenv("HELP")) {
        std::string list = help;
        size_t start = 0;
        // A start equal to the size passes once more and yields only an empty piece. Empty pieces
        // are dropped, so "/a::/b;" gives "/a" and "/b".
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
        // Once a panel has begun, a line starting with # belongs to its text.
        if (line.rfind("#", 0) == 0 && !current) continue;
        if (line.rfind(":panel ", 0) == 0) {
            // For ":panel 100 Using it" the stream holds "100 Using it": the number is read first,
            // and what remains becomes the title.
            std::istringstream header(line.substr(7));
            int number = -1;
            // One bad number rejects the whole library, not just its panel.
            if (!(header >> number) || number < 0 || number > 65535) return std::nullopt;
            std::string title;
            std::getline(header, title);
            title.erase(0, title.find_first_not_of(' '));
            // Map nodes stay put while more panels are inserted, so `current` remains valid. A
            // repeated number replaces the earlier panel, title and text.
            HelpPanel& panel = library.panels_[number];
            panel = HelpPanel{number, title, ""};
            current = &panel;
            continue;
        }
        if (!current) continue;
        // Blank lines ahead of the text vanish, as it is still empty; inner ones stay, so "a", "",
        // "b" becomes "a\n\nb".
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
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    for (const std::string& dir : SearchDirectories()) {
        std::ifstream file(dir + "/" + name);
        if (!file) continue;
        std::stringstream content;
        content << file.rdbuf();
        // A file that opens but does not parse does not end the search.
        if (auto library = Parse(content.str())) return library;
    }
    return std::nullopt;
}

// The result points into this library's own map, so it must not outlive the library.
const HelpPanel* HelpLibrary::Find(int number) const {
    auto it = panels_.find(number);
    return it == panels_.end() ? nullptr : &it->second;
}

std::vector<const HelpPanel*> HelpLibrary::ByTitle() const {
    std::vector<const HelpPanel*> list;
    for (auto& [number, panel] : panels_) list.push_back(&panel);
    // The map yields panels by number, and the stable sort keeps that order among equal titles.
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->title < b->title; });
    return list;
}

}  // namespace pm
