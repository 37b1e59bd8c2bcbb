// SPDX-License-Identifier: Apache-2.0
// A help library: a text file of numbered panels, each with a title and text.
//
//   # a comment line (before the first panel)
//   :panel 100 Title of the panel
//   Text of the panel, as many lines as it takes; a blank line starts a
//   new paragraph.
//   :panel 101 Next panel
//   Choose [[1350|File > Print]] to print.
//
// "[[number|words]]" in a panel's text is a link: the words show as one
// piece that choosing opens panel `number`. Text without links reads as
// before. Panel 0, when present, is the library's "using help" panel.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pm {

struct HelpPanel {
    int number = 0;
    std::string title;
    std::string text;
};

// A panel's text in pieces: plain words, or the words of a link.
struct HelpRun {
    std::string text;
    int link = -1;  // the panel it opens; -1 for plain text
};
std::vector<HelpRun> ParseHelpRuns(const std::string& text);
// The text as the reader sees it, links as their words.
std::string PlainHelpText(const std::string& text);

class HelpLibrary {
public:
    // Parses library text; nullopt when it holds no panel or a malformed one.
    static std::optional<HelpLibrary> Parse(const std::string& text);
    // Finds the named library along the directories of $HELP, then the
    // program's own data directories; nullopt when none can be read.
    static std::optional<HelpLibrary> Load(const std::string& name);

    const HelpPanel* Find(int number) const;
    std::vector<const HelpPanel*> ByTitle() const;
    std::vector<const HelpPanel*> ByNumber() const;
    // The panels whose title or text holds every word of `query`, letter
    // case aside, in number order.
    std::vector<const HelpPanel*> Search(const std::string& query) const;

private:
    std::map<int, HelpPanel> panels_;
};

}  // namespace pm
