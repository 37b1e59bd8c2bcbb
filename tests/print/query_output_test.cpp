// SPDX-License-Identifier: Apache-2.0
// How a server's answer fills the 128 rows of 90 characters of the query's table.
#include "print/query_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines Rows(const Lines& answer, const std::string& note = "", bool countable = true) {
    auto table = std::make_unique<QueryOutputTable>();
    std::memset(table.get(), 'x', sizeof *table);  // what an earlier query left
    FillQueryOutput(table.get(), answer, note, countable);
    Lines rows;
    for (const CHAR* row : table->Line) rows.emplace_back(row);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// Counts from 1, so the last line's number equals count.
Lines Numbered(int count, const std::string& prefix = "job ") {
    Lines lines;
    for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
    return lines;
}

struct Case {
    const char* name;
    Lines answer;
    Lines rows;
    std::string note = "";  // how the answer ended, when it did not come whole
    bool countable = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class QueryOutputRows : public ::testing::TestWithParam<Case> {};

TEST_P(QueryOutputRows, AreTheAnswersLinesInOrder) {
    EXPECT_EQ(Rows(GetParam().answer, GetParam().note, GetParam().countable), GetParam().rows);
}

// Two different letters show in which row each half of a long line lands.
const std::string A90(90, 'a');
const std::string B90(90, 'b');
// "é" is two bytes; at bytes 89 and 90 it would be split by a cut at 90.
const std::string ACCENT_AT_THE_CUT = std::string(89, 'a') + "\xC3\xA9" + "z";

Lines WithCut(Lines shown, const std::string& last) {
    shown.push_back(last);
    return shown;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueryOutputRows,
    ::testing::Values(
        Case{"Nothing", {}, {}},
        Case{"OrderKept",
             {"Printer: PRN1@host", " Rank Owner", "1 ann a.txt"},
             {"Printer: PRN1@host", " Rank Owner", "1 ann a.txt"}},
        Case{"NinetyFitsOneRow", {A90}, {A90}},
        Case{"LongerGoesOnInTheNextRows", {A90 + B90 + "c", "next"}, {A90, B90, "c", "next"}},
        Case{"TabsBecomeBlanksToTheNextStop", {"1\tann\tx"}, {"1       ann     x"}},
        Case{"EmptyAndBlankLinesTakeNoRow", {"", "first", "  \t ", "second  "}, {"first", "second"}},
        Case{"ACharacterIsNotSplit", {ACCENT_AT_THE_CUT}, {std::string(89, 'a'), "\xC3\xA9z"}},
        Case{"ExactlyTheRowsNoCut", Numbered(128), Numbered(128)},
        Case{"OneRowTooManyCutsTwoLines", Numbered(129), WithCut(Numbered(127), "(2 more lines left out)")},
        Case{"AFarLongerAnswer", Numbered(1000), WithCut(Numbered(127), "(873 more lines left out)")},
        // The line that reaches into the last row is not shown whole, so it counts.
        Case{"ALineCutPartWay", WithCut(Numbered(126), A90 + B90 + "c"),
             WithCut(WithCut(Numbered(126), A90), "(1 more line left out)")},
        // An answer that did not end: a note after what came.
        Case{"ANoteFollowsTheLines", {"first", "second"}, {"first", "second", "(ended early)"}, "(ended early)"},
        Case{"ANoteTakesTheLastRowAfterTheCount", Numbered(200),
             WithCut(WithCut(Numbered(126), "(74 more lines left out)"), "(ended early)"), "(ended early)"},
        Case{"ANoteFitsBesideTheRowsExactly", Numbered(127), WithCut(Numbered(127), "(ended early)"), "(ended early)"},
        // Not all the lines: no count that would pass for the whole answer.
        Case{"UncountedLinesGoUpToTheNote", Numbered(200), WithCut(Numbered(127), "(cut)"), "(cut)", false}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
