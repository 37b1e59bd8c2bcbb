// SPDX-License-Identifier: Apache-2.0
// The program's resources: what the help library and the menu must agree on.
#include "pm/help/library.h"
#include "resources/resource_ids.h"
#include "resources/vantrel_resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Checks the program's resource tables against the help file and against fixed counts. Both help
// tests parse VANTREL.HLP afresh from VANTREL_BIN_DIR and look panels up by number, so no test
// depends on another having run.
TEST(Resources, EveryHelpPanelNamedByTheTablesIsInTheLibrary) {
    std::ifstream file(std::string(VANTREL_BIN_DIR) + "/VANTREL.HLP");
    std::stringstream text;
    text << file.rdbuf();
    auto library = pm::HelpLibrary::Parse(text.str());
    ASSERT_TRUE(library);
    const pm::ResourceModule& module = VantrelResources();
    // The size must hold before element 0 is read, so a mismatch ends the test here.
    ASSERT_EQ(module.helpTables.size(), 1u);
    EXPECT_EQ(module.helpTables[0].entries.size(), 16u);  // the main window and dialogs 100 to 114
    for (const HELPTABLEENTRY& entry : module.helpTables[0].entries) {
        EXPECT_NE(library->Find(entry.idExtPanel), nullptr) << "panel " << entry.idExtPanel;
    }
    ASSERT_EQ(module.helpSubtables.size(), 1u);
    EXPECT_EQ(module.helpSubtables[0].items.size(), 23u);  // every menu item but the Help menu's
    for (const HELPSUBITEM& item : module.helpSubtables[0].items) {
        // A menu item's id doubles as its panel number, so renumbering one means renumbering the
        // other.
        EXPECT_EQ(item.idControl, item.idPanel);
        EXPECT_NE(library->Find(item.idPanel), nullptr) << "panel " << item.idPanel;
    }
    EXPECT_NE(library->Find(IDH_KEYS), nullptr);
}

// Each title once in the index, and every link leads to a panel.
TEST(Resources, HelpPanelsHaveTitlesOfTheirOwnAndLinksThatLead) {
    std::ifstream file(std::string(VANTREL_BIN_DIR) + "/VANTREL.HLP");
    std::stringstream text;
    text << file.rdbuf();
    auto library = pm::HelpLibrary::Parse(text.str());
    ASSERT_TRUE(library);
    std::set<std::string> titles;
    int links = 0;
    for (const pm::HelpPanel* panel : library->ByNumber()) {
        // insert() reports false in second when an earlier panel already has exactly this title.
        EXPECT_TRUE(titles.insert(panel->title).second) << "title \"" << panel->title << "\" twice";
        for (const pm::HelpRun& run : pm::ParseHelpRuns(panel->text)) {
            if (run.link < 0) continue;
            ++links;
            // Link 0 passes without a lookup; a link of 5 needs a panel numbered 5.
            EXPECT_TRUE(run.link == 0 || library->Find(run.link))
                << "panel " << panel->number << " links to " << run.link;
        }
    }
    // Without a minimum, a parse that yielded no links would pass unnoticed; 31 is the fewest
    // accepted.
    EXPECT_GT(links, 30);
}

TEST(Resources, StringTableHoldsSixteenStringsOfWhichFourHaveText) {
    const auto& strings = VantrelResources().strings;
    ASSERT_EQ(strings.size(), 16u);
    for (const auto& s : strings) {
        bool hasText = s.id >= 1 && s.id <= 4;
        // Checks both directions: id 4 fails if empty, id 5 fails if it has text.
        EXPECT_EQ(std::string(s.text).empty(), !hasText) << "string " << s.id;
    }
    // IDS_TITLE serves as a position here, not as an id to search for, so the table's order
    // matters.
    EXPECT_STREQ(strings[IDS_TITLE].text, "Vantrel 0.11");
}

}  // namespace
