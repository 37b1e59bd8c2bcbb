// SPDX-License-Identifier: Apache-2.0
// The lpr command line built from the options, the selections and the file:
// its text, and the argument vector that runs beside it.
#include "print/lpr_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Tables of choices and expected results drive BuildLprCommand, which must give the same command
// twice: as one readable text and as separate arguments. The text is not quoted, so a path with
// blanks is kept together only in argv. When the lpr messages are wanted, the text starts with
// "start /c" while argv leaves that out and ownSession is true instead. Further tests cover file
// names that count as missing, the job options, and the longest lines against the length
// constants.
struct LineCase {
    const char* name;
    BOOL noLprMessages;
    BOOL unixFormat;
    std::string printer;
    std::string server;
    std::string directory;
    std::string fileName;
    std::string text;
    std::vector<std::string> argv;
    bool ownSession;
};

// These stand before kLines because objects in one file are initialized in order of definition,
// and its last row copies them.
const std::string k24P(24, 'P');
const std::string k24S(24, 'S');
const std::string kDirectory100 = "/" + std::string(99, 'd');
const std::string kName100(100, 'f');

// The longest line must stay last, since the test measures kLines.back(). A directory that already
// ends in the separator, such as "/" or "/docs/", gets no second one.
const std::vector<LineCase> kLines = {
    {"both options, printer and server",
     TRUE,
     TRUE,
     "PRN1",
     "HOST1",
     "/docs",
     "a.txt",
     "lpr -n -f -pPRN1 -sHOST1 /docs/a.txt",
     {"lpr", "-n", "-f", "-pPRN1", "-sHOST1", "/docs/a.txt"},
     false},
    {"options cleared, nothing selected",
     FALSE,
     FALSE,
     "",
     "",
     "/docs",
     "a.txt",
     "start /c lpr /docs/a.txt",
     {"lpr", "/docs/a.txt"},
     true},
    {"the root directory", TRUE, FALSE, "", "", "/", "a.txt", "lpr -n /a.txt", {"lpr", "-n", "/a.txt"}, false},
    {"a directory ending with the separator",
     TRUE,
     FALSE,
     "P",
     "",
     "/docs/",
     "a.txt",
     "lpr -n -pP /docs/a.txt",
     {"lpr", "-n", "-pP", "/docs/a.txt"},
     false},
    {"a server only, in UNIX format",
     FALSE,
     TRUE,
     "",
     "HOST1",
     "/d",
     "f",
     "start /c lpr -f -sHOST1 /d/f",
     {"lpr", "-f", "-sHOST1", "/d/f"},
     true},
    {"blanks and shell characters stay in the one path",
     TRUE,
     FALSE,
     "",
     "",
     "/my docs",
     "a b; $(touch x) `y` |z",
     "lpr -n /my docs/a b; $(touch x) `y` |z",
     {"lpr", "-n", "/my docs/a b; $(touch x) `y` |z"},
     false},
    {"the longest line",
     FALSE,
     TRUE,
     k24P,
     k24S,
     kDirectory100,
     kName100,
     "start /c lpr -f -p" + k24P + " -s" + k24S + " " + kDirectory100 + "/" + kName100,
     {"lpr", "-f", "-p" + k24P, "-s" + k24S, kDirectory100 + "/" + kName100},
     true},
};

TEST(BuildLprCommand, GivesTheTextAndTheSamePiecesAsArguments) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        FileSpec file = {};
        std::snprintf(file.szDirectory, sizeof file.szDirectory, "%s", c.directory.c_str());
        std::snprintf(file.szFileName, sizeof file.szFileName, "%s", c.fileName.c_str());
        // The copies and title members are left out here and take their defaults, so no -# or -J
        // is expected in these rows.
        LprChoices choices = {c.noLprMessages, c.unixFormat, c.printer.c_str(), c.server.c_str(), &file};
        CommandLine command;
        // A failed build ends the test here, before the comparisons read a command that was not
        // built.
        ASSERT_EQ(BuildLprCommand(choices, &command), 1);
        EXPECT_EQ(command.text, c.text);
        EXPECT_EQ(command.argv, c.argv);
        EXPECT_EQ(command.ownSession, c.ownSession);
    }
    // 18 characters up to "-p", 24 for the printer, 3 for " -s", 24 for the server, a blank, 100
    // for the directory, a separator and 100 for the name make 271. Clearing noLprMessages gives
    // the longer line: "start /c " adds 9 characters where " -n" would add 3.
    EXPECT_EQ(kLines.back().text.size(), static_cast<size_t>(LPR_COMMAND_LENGTH));
}

TEST(BuildLprCommand, BuildsNothingWithoutAFileName) {
    // The first character decides: "a b" is a name, " a.txt" is not. The \xA0 literal is split in
    // two because the hex escape would otherwise take the following "a" as another digit.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {" a.txt", true},
        {"\ta.txt", true},
        {"\na", true},
        {"\va", true},
        {"\fa", true},
        {"\ra", true},
        {"a.txt", false},
        {"a b", false},
        {"\xA0"
         "a",
         false},  // only ASCII white space counts
    };
    for (const auto& [name, missing] : cases) {
        // The directory, printer and server stay filled in, so a refusal can come only from the
        // file name.
        FileSpec file = {"/docs", ""};
        std::snprintf(file.szFileName, sizeof file.szFileName, "%s", name);
        LprChoices choices = {TRUE, TRUE, "PRN1", "HOST1", &file};
        CommandLine command;
        EXPECT_EQ(BuildLprCommand(choices, &command), missing ? 0 : 1) << '"' << name << '"';
        // The separate check must agree with the builder on each name.
        EXPECT_EQ(IsFileNameMissing(name), missing ? TRUE : FALSE);
        if (missing) {
            // A refused build leaves no arguments that a caller could run.
            EXPECT_TRUE(command.argv.empty());
        }
    }
}

}  // namespace

namespace {

// Copies and a job title go in before the path, each only when it is not
// the default; the defaults leave the line as it always was.
TEST(BuildLprCommand, CopiesAndATitleOnlyWhenTheyDifferFromTheDefaults) {
    // The title is a bare pointer, so the string behind it must outlive the case; title99 is
    // therefore a named local.
    struct Case {
        SHORT copies;
        const char* title;
        std::string text;
        std::vector<std::string> argv;
    };
    const std::string title99(99, 't');
    for (const Case& c : {
             Case{1, "", "lpr -n -pPRN1 /docs/a.txt", {"lpr", "-n", "-pPRN1", "/docs/a.txt"}},
             Case{2, "", "lpr -n -pPRN1 -#2 /docs/a.txt", {"lpr", "-n", "-pPRN1", "-#2", "/docs/a.txt"}},
             Case{1, "memo", "lpr -n -pPRN1 -Jmemo /docs/a.txt", {"lpr", "-n", "-pPRN1", "-Jmemo", "/docs/a.txt"}},
             Case{99,
                  "a b; $(touch x)",
                  "lpr -n -pPRN1 -#99 -Ja b; $(touch x) /docs/a.txt",
                  {"lpr", "-n", "-pPRN1", "-#99", "-Ja b; $(touch x)", "/docs/a.txt"}},
             Case{99,
                  title99.c_str(),
                  "lpr -n -pPRN1 -#99 -J" + title99 + " /docs/a.txt",
                  {"lpr", "-n", "-pPRN1", "-#99", "-J" + title99, "/docs/a.txt"}},
         }) {
        SCOPED_TRACE(c.text);
        FileSpec file = {"/docs", "a.txt"};
        // The empty server leaves out -s, so the job options follow the printer directly: copies
        // first, then the title, then the path.
        LprChoices choices = {TRUE, FALSE, "PRN1", "", &file, c.copies, c.title};
        CommandLine command;
        ASSERT_EQ(BuildLprCommand(choices, &command), 1);
        EXPECT_EQ(command.text, c.text);
        EXPECT_EQ(command.argv, c.argv);
    }
    // The longest line of all still fits whole.
    const std::string k24(24, 'x');
    FileSpec longest = {};
    std::snprintf(longest.szDirectory, sizeof longest.szDirectory, "/%s", std::string(99, 'd').c_str());
    std::snprintf(longest.szFileName, sizeof longest.szFileName, "%s", std::string(100, 'f').c_str());
    LprChoices choices = {FALSE, TRUE, k24.c_str(), k24.c_str(), &longest, 99, title99.c_str()};
    CommandLine command;
    ASSERT_EQ(BuildLprCommand(choices, &command), 1);
    // The job options add 5 characters for " -#99" and 3 + 99 for " -J" and the title, 107 in all,
    // which makes 378 with the 271 of the longest plain line.
    EXPECT_EQ(command.text.size(), static_cast<size_t>(LPR_COMMAND_LENGTH + LPR_JOB_OPTIONS_LENGTH));
    // The size alone would not show which part was cut, so the tail is compared too: title,
    // directory and name must all be whole.
    EXPECT_TRUE(command.text.ends_with(" -J" + title99 + " /" + std::string(99, 'd') + "/" + std::string(100, 'f')));
}

}  // namespace
