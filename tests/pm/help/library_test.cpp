// SPDX-License-Identifier: Apache-2.0
// Reading help libraries.
#include "pm/help/library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the path from library text to what a reader sees: parsing into numbered panels, loading
// by name through HELP, splitting panel text into plain and linked runs, and searching. Most cases
// use text in memory; only the loading test writes a file and changes the environment.
TEST(HelpLibrary, PanelsByNumberWithTitleAndText) {
    auto library = pm::HelpLibrary::Parse(
        "# The program's help\n"
        ":panel 100 About Vantrel\n"
        "First line.\n"
        "Second line.\n"
        "\n"
        ":panel 999 Keys\n"
        "F1 shows help.\n");
    ASSERT_TRUE(library);
    const pm::HelpPanel* about = library->Find(100);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->title, "About Vantrel");
    // The line break between lines is kept, while the blank line before the next panel is dropped.
    EXPECT_EQ(about->text, "First line.\nSecond line.");
    EXPECT_EQ(library->Find(999)->text, "F1 shows help.");
    EXPECT_EQ(library->Find(101), nullptr);
    auto index = library->ByTitle();
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0]->title, "About Vantrel");
}

TEST(HelpLibrary, MalformedOrEmptyLibrariesAreRefused) {
    EXPECT_FALSE(pm::HelpLibrary::Parse(""));
    EXPECT_FALSE(pm::HelpLibrary::Parse("just text\n"));
    // A panel number must be a non-negative number; one bad heading here refuses the whole
    // library.
    EXPECT_FALSE(pm::HelpLibrary::Parse(":panel x Title\n"));
    EXPECT_FALSE(pm::HelpLibrary::Parse(":panel -1 Title\n"));
}

TEST(HelpLibrary, FoundAlongTheHelpPath) {
    std::string dir = ::testing::TempDir();
    std::ofstream(dir + "/TEST.HLP") << ":panel 1 One\ntext\n";
    // The first directory doesn't exist, so the file is found only if the search goes on past the
    // colon to the second.
    setenv("HELP", ("/nonexistent:" + dir).c_str(), 1);
    auto library = pm::HelpLibrary::Load("TEST.HLP");
    ASSERT_TRUE(library);
    EXPECT_EQ(library->Find(1)->title, "One");
    EXPECT_FALSE(pm::HelpLibrary::Load("MISSING.HLP"));
    EXPECT_FALSE(pm::HelpLibrary::Load("../TEST.HLP")) << "a name, not a path";
}

struct RunsCase {
    const char* text;
    std::vector<std::pair<std::string, int>> runs;  // words and the panel they link to, -1 for none
};

TEST(HelpLibrary, LinksAreReadFromTheTextAndAnythingElseStaysText) {
    // The second case splits into "Choose ", the label linked to 1350, and "."; two touching links
    // leave no empty run between them. A malformed link stays in one run with the text around it,
    // brackets included.
    const RunsCase cases[] = {
        {"no links at all", {{"no links at all", -1}}},
        {"Choose [[1350|File > Print]].", {{"Choose ", -1}, {"File > Print", 1350}, {".", -1}}},
        {"[[2|a]][[3|b]]", {{"a", 2}, {"b", 3}}},
        {"[[x|not a number]] and [[12|]] and [[7 unclosed", {{"[[x|not a number]] and [[12|]] and [[7 unclosed", -1}}},
        {"[[123456|too large]]", {{"[[123456|too large]]", -1}}},
    };
    for (const RunsCase& c : cases) {
        std::vector<std::pair<std::string, int>> runs;
        for (const pm::HelpRun& run : pm::ParseHelpRuns(c.text)) runs.emplace_back(run.text, run.link);
        EXPECT_EQ(runs, c.runs) << c.text;
    }
    // Plain text keeps a link's label and drops its number and brackets.
    EXPECT_EQ(pm::PlainHelpText("Choose [[1350|File > Print]]."), "Choose File > Print.");
}

TEST(HelpLibrary, SearchFindsEveryWordInTitleOrTextWhateverTheCase) {
    auto library = pm::HelpLibrary::Parse(":panel 1 Printers\nAdd a [[2|server]] first.\n:panel 2 Servers\nHosts.\n");
    ASSERT_TRUE(library);
    auto numbers = [&](const std::string& query) {
        std::vector<int> found;
        for (const pm::HelpPanel* panel : library->Search(query)) found.push_back(panel->number);
        return found;
    };
    // Matching is by part of a word: panel 1 has "server" in a link label, panel 2 in its title
    // "Servers".
    EXPECT_EQ(numbers("SERVER"), (std::vector<int>{1, 2}));
    EXPECT_EQ(numbers("server first"), std::vector<int>{1});
    // Each word occurs, but in different panels, and one panel must hold them all.
    EXPECT_EQ(numbers("hosts printers"), std::vector<int>{});
    // A query of blanks has no words and finds nothing, not every panel.
    EXPECT_EQ(numbers("   "), std::vector<int>{});
}

}  // namespace
