// SPDX-License-Identifier: Apache-2.0
// The rows of the query's output table, filled from lines of text.
#pragma once

#include "config/config_blocks.h"

#include <string>
#include <vector>

// Empties the table and writes the lines into its rows in order. Tabs become
// blanks up to the next multiple of eight, a line longer than a row goes on in
// the next one, and an empty line takes no row. When the rows run out, the
// last one says how many lines were left out.
void FillQueryOutput(QueryOutputTable* table, const std::vector<std::string>& lines);
