// SPDX-License-Identifier: Apache-2.0
// Filling the query's output table: what a server answers is free text of any
// length, and the table has 128 rows of 90 characters.
#include "print/query_output.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t TAB_WIDTH = 8;

std::string ExpandTabs(const std::string& line) {
    std::string text;
    for (char c : line) {
        if (c == '\t') {
            text.append(TAB_WIDTH - text.size() % TAB_WIDTH, ' ');
        } else {
            text.push_back(c);
        }
    }
    // Blanks at the end show nothing and would only take rows.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the row that starts at `start` ends. A character of several bytes is
// not split between two rows; text that is not UTF-8 is cut where it is full.
size_t RowEnd(const std::string& text, size_t start) {
    size_t end = start + QUERY_LINE_LENGTH;
    if (end >= text.size()) return text.size();
    for (size_t back = 0; back < 4; ++back) {
        if (!IsUtf8Continuation(text[end - back])) return end - back;
    }
    return end;
}

}  // namespace

void FillQueryOutput(QueryOutputTable* table, const std::vector<std::string>& lines, const std::string& note,
                     bool countable) {
    std::memset(table, 0, sizeof *table);
    const int rowsForLines = note.empty() ? QUERY_OUTPUT_LINES : QUERY_OUTPUT_LINES - 1;
    const int lastRow = rowsForLines - 1;
    int row = 0;
    int linesGiven = 0;
    int linesBeforeLastRow = 0;  // shown whole if the last row has to say what is left out
    for (const std::string& line : lines) {
        std::string text = ExpandTabs(line);
        if (text.empty()) continue;
        ++linesGiven;
        for (size_t start = 0; start < text.size(); ++row) {
            size_t end = RowEnd(text, start);
            if (row < rowsForLines) std::memcpy(table->Line[row], text.data() + start, end - start);
            start = end;
        }
        if (row <= lastRow) ++linesBeforeLastRow;
    }
    if (row > rowsForLines && countable) {
        int leftOut = linesGiven - linesBeforeLastRow;
        std::memset(table->Line[lastRow], 0, sizeof table->Line[lastRow]);
        std::snprintf(table->Line[lastRow], sizeof table->Line[lastRow], "(%d more line%s left out)", leftOut,
                      leftOut == 1 ? "" : "s");
    }
    if (!note.empty()) {
        const int noteRow = row < rowsForLines ? row : rowsForLines;
        std::snprintf(table->Line[noteRow], sizeof table->Line[noteRow], "%s", note.c_str());
    }
}
