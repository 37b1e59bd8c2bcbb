// SPDX-License-Identifier: Apache-2.0
// The directory search's file-name patterns.
#include "kernel/name_pattern.h"

#include <gtest/gtest.h>

TEST(NamePattern, MatchesAsTheSearchDoes) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"README", "*.*", true},  // "*.*" needs no dot
        {".", "*.*", true},
        {"a.ini", "*.INI", true},
        {"CONFIG.Ini", "*.ini", true},
        {"a.ini.bak", "*.ini", false},
        {"ini", "*.ini", false},
        {"a.txt", "*.ini", false},
        {"a.ini", "?.ini", true},
        {"ab.ini", "?.ini", false},
        {".ini", "?.ini", false},
        {"abcbd", "a*b*d", true},  // the first "b" is not the one that fits
        {"abcbe", "a*b*d", false},
        {"x", "x**", true},
        {"", "*", true},
        {"", "?", false},
        {"\xC3\x84RGER.TXT", "\xC3\xA4rger.txt", false},  // only A to Z fold
    };
    for (const Case& each : cases) {
        EXPECT_EQ(NameMatchesPattern(each.name, each.pattern), each.matches)
            << '"' << each.name << "\" against \"" << each.pattern << '"';
    }
}
