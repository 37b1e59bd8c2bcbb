// A help library: a text file of numbered panels, each with a title and text.
//
//   # a comment line (before the first panel)
//   :panel 100 Title of the panel
//   Text of the panel, as many lines as it takes; a blank line starts a
//   new paragraph.
//   :panel 101 Next panel
//
// Panel 0, when present, is the library's "using help" panel.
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

class HelpLibrary {
public:
    // Parses library text; nullopt when it holds no panel or a malformed one.
    static std::optional<HelpLibrary> Parse(const std::string& text);
    // Finds the named library along the directories of $HELP, then the
    // program's own data directories; nullopt when none can be read.
    static std::optional<HelpLibrary> Load(const std::string& name);

    const HelpPanel* Find(int number) const;
    std::vector<const HelpPanel*> ByTitle() const;

private:
    std::map<int, HelpPanel> panels_;
};

}  // namespace pm
