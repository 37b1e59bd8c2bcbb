// SPDX-License-Identifier: Apache-2.0
// The lines of a configuration file apart from the file and the windows: the
// lines a configuration gives, and what a line read gives to the tables.
#pragma once

#include "config/config_blocks.h"
#include "config/config_file.h"

// Stores what a line (unmasked, without its line end) says in the tables;
// a line that says nothing the tables take is skipped.
void StoreConfigLine(const CHAR* line, PrinterBlock* printers, ServerBlock* servers);

// Takes one line of text; FALSE to stop.
using ConfigLineSink = BOOL (*)(PCSZ text, void* context);
// Hands the header, then a line per used printer slot and a line per used
// server slot, each in slot order, to `sink`. FALSE as soon as it refuses one.
BOOL ComposeConfigLines(const PrinterBlock& printers, const ServerBlock& servers, ConfigLineSink sink, void* context);

// The text masked and followed by CR LF, as the file holds it. FALSE when the
// text is longer than a line may be or holds a character no line can hold.
BOOL MaskConfigLine(PCSZ text, CHAR (&masked)[CONFIG_LINE_BUFFER], int* length);
