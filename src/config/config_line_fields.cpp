// SPDX-License-Identifier: Apache-2.0
// Splitting a configuration line into slot number, keyword and entry.
#include "config/config_line_fields.h"

#include "config/config_blocks.h"

#include <cstring>

namespace {

constexpr int KEYWORD_LENGTH = 7;
constexpr int THIRD_WORD_LENGTH = 1;

bool IsWhiteSpace(CHAR c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

CHAR ToLower(CHAR c) { return c >= 'A' && c <= 'Z' ? static_cast<CHAR>(c - 'A' + 'a') : c; }

// The first `length` characters of a and b are equal, A to Z taken as a to z.
bool StartsEqualIgnoringCase(const CHAR* a, const CHAR* b, int length) {
    for (int i = 0; i < length; ++i) {
        if (ToLower(a[i]) != ToLower(b[i])) return false;
    }
    return true;
}

const CHAR* SkipWhiteSpace(const CHAR* p) {
    while (IsWhiteSpace(*p)) ++p;
    return p;
}

int DigitValue(CHAR c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// A number as %i reads it: optional sign, then hexadecimal after 0x, octal
// after a leading 0, else decimal. Sets *slot to -1 for anything outside 0 to 127.
// Returns the character after the number, or nullptr when there is none.
const CHAR* ReadSlotNumber(const CHAR* p, int* slot) {
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    if (DigitValue(*p) >= base) return nullptr;
    int value = 0;
    for (; DigitValue(*p) < base; ++p) {
        if (value <= NAME_TABLE_SLOTS) value = value * base + DigitValue(*p);  // saturates past the range
    }
    *slot = (negative && value != 0) || value >= NAME_TABLE_SLOTS ? -1 : value;
    return p;
}

// A word as %s reads it, after white space. Returns its length (0: none) and its start.
int ReadWord(const CHAR*& p, const CHAR** word) {
    p = SkipWhiteSpace(p);
    *word = p;
    while (*p != '\0' && !IsWhiteSpace(*p)) ++p;
    return static_cast<int>(p - *word);
}

}  // namespace

ConfigLineFields ParseConfigLine(const CHAR* line) {
    ConfigLineFields skipped = {CONFIG_LINE_SKIPPED, -1, 0, nullptr};
    int slot = -1;
    const CHAR* p = ReadSlotNumber(SkipWhiteSpace(line), &slot);
    if (p == nullptr) return skipped;

    const CHAR* keyword;
    const CHAR* thirdWord;
    int keywordLength = ReadWord(p, &keyword);
    int thirdWordLength = ReadWord(p, &thirdWord);
    const CHAR* rest = SkipWhiteSpace(p);
    if (keywordLength == 0 || thirdWordLength == 0 || *rest == '\0') return skipped;  // fewer than four fields
    if (keywordLength > KEYWORD_LENGTH || thirdWordLength > THIRD_WORD_LENGTH || slot < 0) return skipped;

    // A keyword is taken by its first characters: "server" and "Servers" both make a server line.
    if (keywordLength >= 7 && StartsEqualIgnoringCase(keyword, "printer", 7)) {
        if (std::strlen(rest) > ENTRY_LENGTH) return skipped;
        return {CONFIG_LINE_PRINTER, slot, 0, rest};
    }
    if (keywordLength >= 6 && StartsEqualIgnoringCase(keyword, "server", 6)) {
        const CHAR* blank = std::strchr(rest, ' ');
        if (blank == nullptr || std::strlen(blank + 1) > ENTRY_LENGTH) return skipped;
        bool yes = blank - rest == 1 && (rest[0] == 'Y' || rest[0] == 'y');
        return {CONFIG_LINE_SERVER, slot, static_cast<SHORT>(yes ? 1 : 0), blank + 1};
    }
    return skipped;
}
