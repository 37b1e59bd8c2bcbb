// SPDX-License-Identifier: Apache-2.0
// The rows of the query's output table, filled from lines of text.
#pragma once

#include "config/config_blocks.h"

#include <string>
#include <vector>

// Empties the table and writes the lines into its rows in order. Tabs become
// blanks up to the next multiple of eight, a line longer than a row goes on in
// the next one, and an empty line takes no row. When the rows run out, the
// last one for the lines says how many were left out. A `note` (a row's text
// at most) takes the row after the lines, the last row when they fill the
// table. Without `countable` the lines are not all there were: no count is
// shown, the lines take that row as well, and the note tells what is missing.
void FillQueryOutput(QueryOutputTable* table, const std::vector<std::string>& lines, const std::string& note = "",
                     bool countable = true);
