// Reading help libraries.
#include "pm/help_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// The comment line before the first panel belongs to no panel, and the blank line that ends panel
// 100 is dropped from its text, while the newline between its two lines stays.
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
    EXPECT_EQ(about->text, "First line.\nSecond line.");
    EXPECT_EQ(library->Find(999)->text, "F1 shows help.");
    EXPECT_EQ(library->Find(101), nullptr);
    auto index = library->ByTitle();
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0]->title, "About Vantrel");
}

// A library needs at least one panel header with a number that is not negative; text without a
// header is not enough.
TEST(HelpLibrary, MalformedOrEmptyLibrariesAreRefused) {
    EXPECT_FALSE(pm::HelpLibrary::Parse(""));
    EXPECT_FALSE(pm::HelpLibrary::Parse("just text\n"));
    EXPECT_FALSE(pm::HelpLibrary::Parse(":panel x Title\n"));
    EXPECT_FALSE(pm::HelpLibrary::Parse(":panel -1 Title\n"));
}

TEST(HelpLibrary, FoundAlongTheHelpPath) {
    std::string dir = ::testing::TempDir();
    std::ofstream(dir + "/TEST.HLP") << ":panel 1 One\ntext\n";
    // HELP is a list of directories separated by colons. The first one does not exist, so the
    // search has to pass over it to reach the second.
    setenv("HELP", ("/nonexistent:" + dir).c_str(), 1);
    auto library = pm::HelpLibrary::Load("TEST.HLP");
    ASSERT_TRUE(library);
    EXPECT_EQ(library->Find(1)->title, "One");
    EXPECT_FALSE(pm::HelpLibrary::Load("MISSING.HLP"));
    EXPECT_FALSE(pm::HelpLibrary::Load("../TEST.HLP")) << "a name, not a path";
}

}  // namespace
