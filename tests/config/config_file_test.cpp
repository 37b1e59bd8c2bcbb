// SPDX-License-Identifier: Apache-2.0
// Saving and loading the configuration file, as the Open and Save dialogs and
// File > Save use it; boxes are answered by the robot.
#include "config/config_file.h"

#include "config/config_blocks.h"
#include "config_test_support.h"
#include "support/program_side.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>

namespace {

using configtest::MaskedFile;
using configtest::PutEntry;
using configtest::ReadBytes;
using configtest::SetFileSpec;
using configtest::UnmaskedLines;
using configtest::UsedEntries;
using configtest::WriteBytes;
using programtest::ClientWindow;
using programtest::ClosesOf;
using programtest::CommandsTo;
using programtest::OwnerWindow;
namespace robot = pm::robot;

using Entries = std::vector<std::pair<int, std::string>>;

class ConfigFile : public ::testing::Test {
protected:
    // Declared before program and therefore destroyed after it, so the folder outlives the program
    // side that reads and writes in it.
    configtest::TempDirectory dir;
    // The two ids are the controls of the owner window that get the focus back after a refused
    // load or save: the file list for Open, the name field for Save As.
    programtest::ProgramSide program{{IDL_OPEN_FILE_LIST, IDE_SAVE_FILE_NAME}};
};

// Printer slots 0 and 5 and server slot 2 are in use, and the file numbers them 0, 1 and 0: a save
// writes the used slots in order, counting from zero in each table. The header carries the two
// counts, here 2 and 1, and the server's flag 1 is written as Y.
TEST_F(ConfigFile, SavedLinesUnmaskToTheExampleEachWithCrLf) {
    // SaveConfiguration and LoadConfiguration give 0 or 1 in these tests, so a -1 that is still
    // there afterwards means the scene never got as far as the call.
    SHORT result = -1;
    SHORT modified = -1;
    program.Run([&](ClientWindow& window, OwnerWindow&) {
        PutEntry(FetchPrinterBlock()->PrinterTable, 0, "PRN1 Laser printer, second floor");
        PutEntry(FetchPrinterBlock()->PrinterTable, 5, "PRN2 ");
        PutEntry(FetchServerBlock()->ServerTable, 2, "HOST1 Print server of building A");
        FetchServerBlock()->ServerUnixFlags[2] = 1;
        SetFileSpec(FetchConfigSaveSpec(), dir.path, "example.ini");
        AppState.ConfigModified = 1;
        result = SaveConfiguration(window.client, 1);
        modified = AppState.ConfigModified;
    });
    // The scene writes to the locals it captured by reference, so they are read only after it has
    // ended. ASSERT leaves the test here if it has not.
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_TRUE(robot::MessageBoxes().empty());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(UnmaskedLines(dir.File("example.ini")),
              (std::vector<std::string>{"Vantrel 2 1", "0 printer = PRN1 Laser printer, second floor",
                                        "1 printer = PRN2 ", "0 server = Y HOST1 Print server of building A"}));
    EXPECT_EQ(ReadBytes(dir.File("example.ini")).find("Vantrel"), std::string::npos) << "the file is not masked";
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"example.ini"}) << "a temporary file was left behind";
}

// Both tables start with gaps, using slots 3 and 9, and come back as slots 0 and 1. The flags must
// move along with their servers: the 0 of slot 3 ends in slot 0 and the 1 of slot 9 in slot 1.
TEST_F(ConfigFile, SaveAndLoadMakeTheTablesContiguousKeepingOrderAndFlags) {
    SHORT saved = -1, loaded = -1, modified = -1;
    Entries printers, servers;
    std::vector<SHORT> flags;
    std::string selectedPrinter, selectedServer, printFile, saveSpecName;
    bool workBlocksEmpty = false, optionsChecked = false;
    program.Run([&](ClientWindow& window, OwnerWindow& owner) {
        PutEntry(FetchPrinterBlock()->PrinterTable, 3, "PRN3 third floor");
        PutEntry(FetchPrinterBlock()->PrinterTable, 9, "PRN9 ");
        PutEntry(FetchServerBlock()->ServerTable, 3, "HOSTA not unix");
        PutEntry(FetchServerBlock()->ServerTable, 9, "HOSTB unix");
        FetchServerBlock()->ServerUnixFlags[3] = 0;
        FetchServerBlock()->ServerUnixFlags[9] = 1;
        SetFileSpec(FetchConfigSaveSpec(), dir.path, "tables.ini");
        saved = SaveConfiguration(window.client, 1);

        // What a load must replace: selections, the file to print, work
        // blocks, the options; and a current file name it must set.
        std::strcpy(FetchPrinterBlock()->SelectedPrinter, "PRN3");
        std::strcpy(FetchServerBlock()->SelectedServer, "HOSTA");
        FetchServerBlock()->SelectUnixFormat = 1;
        SetFileSpec(FetchPrintFileSpec(), "/docs", "a.txt");
        std::strcpy(FetchPrinterAddEntry()->szName, "NEW");
        std::strcpy(FetchQueryOutputTable()->Line[0], "queue is empty");
        // Both options are switched off first, so that finding them on afterwards shows that the
        // load set them.
        window.SetChecked(IDM_NOLPRMESSAGES, false);
        window.SetChecked(IDM_UNIXFORMAT, false);
        AppState.ConfigModified = 1;
        // The save name points elsewhere while the open name points at the file. After the load
        // the save name must be the loaded file's, because File > Save writes to the name held
        // there.
        SetFileSpec(FetchConfigSaveSpec(), "/elsewhere", "other.ini");
        SetFileSpec(FetchConfigOpenSpec(), dir.path, "tables.ini");

        loaded = LoadConfiguration(owner.hwnd);
        // UsedEntries pairs each used slot with its text, so the comparisons below check the slot
        // numbers as well as the contents.
        printers = UsedEntries(FetchPrinterBlock()->PrinterTable);
        servers = UsedEntries(FetchServerBlock()->ServerTable);
        flags = {FetchServerBlock()->ServerUnixFlags[0], FetchServerBlock()->ServerUnixFlags[1]};
        selectedPrinter = FetchPrinterBlock()->SelectedPrinter;
        selectedServer = FetchServerBlock()->SelectedServer;
        printFile = FetchPrintFileSpec()->szFileName;
        workBlocksEmpty = FetchServerBlock()->SelectUnixFormat == 0 && FetchPrinterAddEntry()->szName[0] == '\0' &&
                          FetchQueryOutputTable()->Line[0][0] == '\0';
        optionsChecked = window.IsChecked(IDM_NOLPRMESSAGES) && window.IsChecked(IDM_UNIXFORMAT);
        modified = AppState.ConfigModified;
        saveSpecName = std::string(FetchConfigSaveSpec()->szDirectory) + "|" + FetchConfigSaveSpec()->szFileName;
    });
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(printers, (Entries{{0, "PRN3 third floor"}, {1, "PRN9 "}}));
    EXPECT_EQ(servers, (Entries{{0, "HOSTA not unix"}, {1, "HOSTB unix"}}));
    EXPECT_EQ(flags, (std::vector<SHORT>{0, 1}));
    EXPECT_EQ(selectedPrinter, "");
    EXPECT_EQ(selectedServer, "");
    EXPECT_EQ(printFile, "");
    EXPECT_TRUE(workBlocksEmpty);
    EXPECT_TRUE(optionsChecked);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(saveSpecName, dir.path + "|tables.ini");
}

// Lines after a header that lies about its counts, and what the tables hold after loading them.
struct ReaderCase {
    const char* name;
    std::vector<std::string> lines;
    Entries printers;
    Entries servers;
    std::map<int, SHORT> flags;  // server slot -> flag
};

// These must stay above kReaderCases, which copies them while it is initialised: objects in one
// source file are initialised in the order they are defined. 128 characters is the longest entry
// that is taken, 129 the shortest that is refused.
const std::string k128(128, 'd');
const std::string k129(129, 'd');

// Slot numbers are read as C writes them: 0x7f is 127, 010 is 8, +2 is 2, while 128 and -1 lie
// outside the slots 0 to 127. Only a lone y or Y gives flag 1; YES gives 0. The keyword "servers"
// is taken as a server line, but "printers" is skipped. In the case for field limits the lines
// with 129 characters are 141 and 142 long, under the 148 a line may have, so it is the field that
// gets them refused.
const std::vector<ReaderCase> kReaderCases = {
    {"header only", {}, {}, {}, {}},
    {"header counts are ignored", {"0 printer = PRN1 a", "1 printer = PRN2 b"}, {{0, "PRN1 a"}, {1, "PRN2 b"}}, {}, {}},
    {"keywords in any case",
     {"0 Printer = P0 x", "1 PRINTER = P1 y", "0 SERVER = Y S0 z", "1 Server = N S1 w", "2 host = H x",
      "3 printers = P3 x", "4 servers = Y S4 v", "5 print = P5 x"},
     {{0, "P0 x"}, {1, "P1 y"}},
     {{0, "S0 z"}, {1, "S1 w"}, {4, "S4 v"}},
     {{0, 1}, {1, 0}, {4, 1}}},
    {"flags",
     {"0 server = y A a", "1 server = YES B b", "2 server = N C c", "3 server = Y D d", "4 server = n E e"},
     {},
     {{0, "A a"}, {1, "B b"}, {2, "C c"}, {3, "D d"}, {4, "E e"}},
     {{0, 1}, {1, 0}, {2, 0}, {3, 1}, {4, 0}}},
    {"slot numbers",
     {"0x7f printer = HEX x", "010 printer = OCT x", "+2 printer = PLUS x", "128 printer = BIG x", "-1 printer = NEG x",
      "99999999999 printer = HUGE x", "x printer = NONE x"},
     {{2, "PLUS x"}, {8, "OCT x"}, {127, "HEX x"}},
     {},
     {}},
    {"a later line replaces an earlier one of its kind",
     {"0 printer = OLD x", "0 printer = NEW y", "0 server = Y S s"},
     {{0, "NEW y"}},
     {{0, "S s"}},
     {{0, 1}}},
    {"white space and trailing blanks",
     {"  3\tprinter\t=\tP3 tabbed", "4 printer = P4 desc  ", "5printer = P5 close", "6 printer = PRN6 "},
     {{3, "P3 tabbed"}, {4, "P4 desc  "}, {5, "P5 close"}, {6, "PRN6 "}},
     {},
     {}},
    {"fields over their limits",
     {"0 printer = " + k128, "1 printer = " + k129, "2 server = Y " + k128, "3 server = Y " + k129,
      "4 printer =", "5 server = Ynoblank", "6 printer == X y", "7 printerX = P7 x"},
     {{0, k128}},
     {{2, k128}},
     {{2, 1}}},
    // Read in pieces of 149, the first line would end where "0 printer" begins.
    {"lines of 148 characters at most",
     {"1" + std::string(133, ' ') + "printer = P1 x", "2" + std::string(134, ' ') + "printer = P2 x",
      "9" + std::string(148, ' ') + "0 printer = SPLIT x", "8 printer = P8 y"},
     {{1, "P1 x"}, {8, "P8 y"}},
     {},
     {}},
};

// The cases share one program side and one file name, so each load also has to clear what the case
// before left in the tables. The header says "Vantrel 0 0" every time, although most cases have
// lines after it.
TEST_F(ConfigFile, LoadTakesEachLineAsItsFieldsSayAndSkipsTheRest) {
    std::vector<std::pair<Entries, Entries>> tables;
    std::vector<std::map<int, SHORT>> flags;
    std::vector<SHORT> results;
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        SetFileSpec(FetchConfigOpenSpec(), dir.path, "reader.ini");
        for (const ReaderCase& c : kReaderCases) {
            std::vector<std::string> lines = {"Vantrel 0 0"};
            lines.insert(lines.end(), c.lines.begin(), c.lines.end());
            WriteBytes(dir.File("reader.ini"), MaskedFile(lines));
            results.push_back(LoadConfiguration(owner.hwnd));
            tables.emplace_back(UsedEntries(FetchPrinterBlock()->PrinterTable),
                                UsedEntries(FetchServerBlock()->ServerTable));
            std::map<int, SHORT> caseFlags;
            // Flags are compared only for servers in use; what the flag of an empty slot holds is
            // left open.
            for (const auto& [slot, text] : tables.back().second)
                caseFlags[slot] = FetchServerBlock()->ServerUnixFlags[slot];
            flags.push_back(caseFlags);
        }
    });
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_TRUE(robot::MessageBoxes().empty());
    // ASSERT, because the loop below indexes the collected results with the number of cases.
    ASSERT_EQ(tables.size(), kReaderCases.size());
    for (size_t i = 0; i < kReaderCases.size(); ++i) {
        SCOPED_TRACE(kReaderCases[i].name);
        EXPECT_EQ(results[i], 1);
        EXPECT_EQ(tables[i].first, kReaderCases[i].printers);
        EXPECT_EQ(tables[i].second, kReaderCases[i].servers);
        EXPECT_EQ(flags[i], kReaderCases[i].flags);
    }
}

TEST_F(ConfigFile, LoadTakesLfOrCrLfLineEndsAndALastLineWithoutOne) {
    Entries printers;
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        // Mask covers the text of one line and the line ends are added unmasked: LF after the
        // first two lines, CR LF after the third, nothing after the last.
        std::string bytes = configtest::Mask("Vantrel 3 0") + "\n" + configtest::Mask("0 printer = A lf") + "\n" +
                            configtest::Mask("1 printer = B crlf") + "\r\n" + configtest::Mask("2 printer = C last");
        WriteBytes(dir.File("ends.ini"), bytes);
        SetFileSpec(FetchConfigOpenSpec(), dir.path + "/", "ends.ini");  // a directory that ends with "/"
        LoadConfiguration(owner.hwnd);
        printers = UsedEntries(FetchPrinterBlock()->PrinterTable);
    });
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(printers, (Entries{{0, "A lf"}, {1, "B crlf"}, {2, "C last"}}));
}

// The largest configuration there can be: every slot used, every line at the
// longest the reader takes. It loads whole; one byte more and the file is no
// configuration.
TEST_F(ConfigFile, TheLargestConfigurationLoadsAndALargerFileIsRefused) {
    // Fills the gap between start and rest with blanks up to CONFIG_LINE_LENGTH. The two together
    // must not be longer than that, since the unsigned subtraction would wrap. Example for 148:
    // "127", then 5 blanks, then " server = Y " with 12 characters and an entry of 128.
    auto padded = [](std::string start, const std::string& rest) {
        start.append(CONFIG_LINE_LENGTH - start.size() - rest.size(), ' ');
        return start + rest;
    };
    std::vector<std::string> lines = {padded("Vantrel 128 128", "")};
    std::vector<std::string> entries;
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        std::string name = "P" + std::to_string(slot);
        // The name, one blank and the filler add up to exactly ENTRY_LENGTH, whether the slot
        // number has one, two or three digits.
        entries.push_back(name + " " + std::string(ENTRY_LENGTH - name.size() - 1, 'd'));
        lines.push_back(padded(std::to_string(slot), " printer = " + entries.back()));
    }
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        lines.push_back(padded(std::to_string(slot), " server = Y " + entries[slot]));
    }
    const std::string bytes = MaskedFile(lines);
    // One header and 128 lines for each table make 257 lines; at 148 characters plus CR LF that is
    // 257 * 150 = 38550 bytes. The check ties the limit to the table size and the line length, so
    // a change to one of them alone is noticed here.
    ASSERT_EQ(bytes.size(), CONFIG_FILE_LIMIT);
    SHORT whole = -1, larger = -1;
    size_t printers = 0, servers = 0;
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        SetFileSpec(FetchConfigOpenSpec(), dir.path, "largest.ini");
        WriteBytes(dir.File("largest.ini"), bytes);
        whole = LoadConfiguration(owner.hwnd);
        printers = UsedEntries(FetchPrinterBlock()->PrinterTable).size();
        servers = UsedEntries(FetchServerBlock()->ServerTable).size();
        // A single line feed more adds no entry, so the refusal comes from the size alone.
        WriteBytes(dir.File("largest.ini"), bytes + "\n");
        larger = LoadConfiguration(owner.hwnd);
    });
    // The scene is still inside the second LoadConfiguration, which returns only when its box is
    // answered. That is why the box is handled here, between Run and WaitForScene.
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxText(box), "Not a Vantrel INI file, " + dir.File("largest.ini") + ".");
    ASSERT_TRUE(robot::AnswerMessageBox(box, MBID_RETRY));
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(printers, 128u);
    EXPECT_EQ(servers, 128u);
    EXPECT_EQ(larger, 0);
    EXPECT_EQ(UsedEntries(FetchPrinterBlock()->PrinterTable).size(), 128u) << "the refused file changed nothing";
}

// ---- A load that is refused leaves everything as it was ------------------------

struct RefusedLoad {
    const char* name;
    const char* bytes;  // nullptr: no such file
    const char* text;
    // The button the robot presses. Retry leaves the owner window open with the focus in its file
    // list; Cancel sends it DID_CANCEL.
    USHORT answer;
};

void PrintTo(const RefusedLoad& c, std::ostream* os) { *os << c.name; }

class LoadRefused : public ConfigFile, public ::testing::WithParamInterface<RefusedLoad> {};

// Table, selection, option and modified flag get values that a successful load would replace, so
// each of them shows whether the refused load touched anything.
TEST_P(LoadRefused, ShowsItsBoxAndTheAnswerActs) {
    const RefusedLoad& c = GetParam();
    std::string path = dir.File("refused.ini");
    // An empty string makes a file of no bytes at all, with no line end either, so that reading
    // the first record fails. Other texts become one masked line, and nullptr leaves the file out.
    if (c.bytes != nullptr) WriteBytes(path, configtest::Mask(c.bytes) + (*c.bytes ? "\r\n" : ""));
    SHORT result = -1, modified = -1;
    Entries printers;
    std::string selected;
    bool optionCleared = false;
    program.Run([&](ClientWindow& window, OwnerWindow& owner) {
        PutEntry(FetchPrinterBlock()->PrinterTable, 7, "KEEP me");
        std::strcpy(FetchPrinterBlock()->SelectedPrinter, "KEEP");
        window.SetChecked(IDM_UNIXFORMAT, false);
        AppState.ConfigModified = 1;
        SetFileSpec(FetchConfigOpenSpec(), dir.path, "refused.ini");
        result = LoadConfiguration(owner.hwnd);
        modified = AppState.ConfigModified;
        printers = UsedEntries(FetchPrinterBlock()->PrinterTable);
        selected = FetchPrinterBlock()->SelectedPrinter;
        // A successful load switches this option on, so finding it still off shows that the
        // refused one stopped before the options.
        optionCleared = !window.IsChecked(IDM_UNIXFORMAT);
    });
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxCaption(box), "VANTREL");
    EXPECT_EQ(robot::MessageBoxText(box), std::string(c.text) + path + ".");
    ASSERT_TRUE(robot::AnswerMessageBox(box, c.answer));
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(printers, (Entries{{7, "KEEP me"}}));
    EXPECT_EQ(selected, "KEEP");
    EXPECT_TRUE(optionCleared);
    // Cancel is passed on to the owner window as its own Cancel command; after Retry the owner
    // must get no command, as that could close it.
    if (c.answer == MBID_CANCEL) {
        EXPECT_EQ(CommandsTo(program.Owner()), std::vector<USHORT>{DID_CANCEL});
    } else {
        EXPECT_TRUE(CommandsTo(program.Owner()).empty());
        EXPECT_EQ(robot::Focus(), WinWindowFromID(program.Owner(), IDL_OPEN_FILE_LIST));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadRefused,
    ::testing::Values(RefusedLoad{"MissingRetry", nullptr, "Unable to open file ", MBID_RETRY},
                      RefusedLoad{"MissingCancel", nullptr, "Unable to open file ", MBID_CANCEL},
                      RefusedLoad{"EmptyRetry", "", "Unable to read first record of file ", MBID_RETRY},
                      RefusedLoad{"EmptyCancel", "", "Unable to read first record of file ", MBID_CANCEL},
                      RefusedLoad{"CapitalsRetry", "VANTREL 1 0", "Not a Vantrel INI file, ", MBID_RETRY},
                      RefusedLoad{"CapitalsCancel", "VANTREL 1 0", "Not a Vantrel INI file, ", MBID_CANCEL},
                      RefusedLoad{"LowerCase", "vantrel 1 0", "Not a Vantrel INI file, ", MBID_RETRY},
                      RefusedLoad{"ShortLine", "Vantrel", "Not a Vantrel INI file, ", MBID_CANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Saving onto a file that is there ------------------------------------------

const std::string kOldFile = "old bytes, not even a configuration\r\n";

class SaveAsAsks : public ConfigFile, public ::testing::WithParamInterface<USHORT> {};

TEST_P(SaveAsAsks, BeforeOverwritingAndTheAnswerActs) {
    USHORT answer = GetParam();
    std::string path = dir.File("there.ini");
    WriteBytes(path, kOldFile);
    SHORT result = -1, modified = -1;
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        PutEntry(FetchPrinterBlock()->PrinterTable, 0, "PRN1 new");
        SetFileSpec(FetchConfigSaveSpec(), dir.path, "there.ini");
        AppState.ConfigModified = 1;
        // Mode 0 is the save from the Save As dialog, which asks before it overwrites; mode 1,
        // used by File > Save, does not ask.
        result = SaveConfiguration(owner.hwnd, 0);
        modified = AppState.ConfigModified;
    });
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxCaption(box), "VANTREL");
    EXPECT_EQ(robot::MessageBoxText(box), "File, " + path + ", already exists.  Do you wish to overwrite (YES)?");
    ASSERT_TRUE(robot::AnswerMessageBox(box, answer));
    ASSERT_TRUE(program.WaitForScene());
    // Only Yes writes. The No and Cancel answers go on below, where the old bytes and the modified
    // flag must be untouched.
    if (answer == MBID_YES) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(modified, 0);
        EXPECT_EQ(UnmaskedLines(path), (std::vector<std::string>{"Vantrel 1 0", "0 printer = PRN1 new"}));
        return;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(ReadBytes(path), kOldFile);
    // No returns to the name field so that another name can be typed; Cancel ends the dialog
    // through DID_CANCEL.
    if (answer == MBID_NO) {
        EXPECT_TRUE(CommandsTo(program.Owner()).empty());
        EXPECT_EQ(robot::Focus(), WinWindowFromID(program.Owner(), IDE_SAVE_FILE_NAME));
    } else {
        EXPECT_EQ(CommandsTo(program.Owner()), std::vector<USHORT>{DID_CANCEL});
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveAsAsks, ::testing::Values(MBID_YES, MBID_NO, MBID_CANCEL), [](const auto& info) {
    return info.param == MBID_YES ? "Yes" : info.param == MBID_NO ? "No" : "Cancel";
});

// With ConfigModified at 3 a save that succeeds resets it to 0 and then asks the program to close.
// SaveCannotOpen and SaveThatCannotWriteLeavesTheOldFileByteForByte check the other side: after a
// failure it stays 3 and no close is sent.
TEST_F(ConfigFile, FileSaveOverwritesWithoutAskingAndClosesWhenAskedTo) {
    std::string path = dir.File("current.ini");
    WriteBytes(path, kOldFile);
    SHORT result = -1, modified = -1;
    program.Run([&](ClientWindow& window, OwnerWindow&) {
        SetFileSpec(FetchConfigSaveSpec(), dir.path, "current.ini");
        AppState.ConfigModified = 3;  // "No = Save and then exit"
        result = SaveConfiguration(window.client, 1);
        modified = AppState.ConfigModified;
    });
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_TRUE(robot::MessageBoxes().empty());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(UnmaskedLines(path), std::vector<std::string>{"Vantrel 0 0"});
    // The frame hands the close request to its client.
    EXPECT_EQ(ClosesOf(AppState.hwndClient), 1u);
}

// ---- A save that fails ----------------------------------------------------------

struct FailedSave {
    const char* name;
    // 1 for File > Save, called with the client window, and 0 for Save As, called with the owner
    // window.
    SHORT mode;
    USHORT answer;
};

void PrintTo(const FailedSave& c, std::ostream* os) { *os << c.name; }

class SaveCannotOpen : public ConfigFile, public ::testing::WithParamInterface<FailedSave> {};

TEST_P(SaveCannotOpen, ReportsTheFileAndLeavesConfigModified) {
    const FailedSave& c = GetParam();
    // The folder does not exist, so no file can be created in it and the save fails before it has
    // written anything.
    std::string path = dir.path + "/no such directory/x.ini";
    SHORT result = -1, modified = -1;
    program.Run([&](ClientWindow& window, OwnerWindow& owner) {
        SetFileSpec(FetchConfigSaveSpec(), dir.path + "/no such directory", "x.ini");
        AppState.ConfigModified = 3;
        result = SaveConfiguration(c.mode == 1 ? window.client : owner.hwnd, c.mode);
        modified = AppState.ConfigModified;
    });
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxText(box), "Unable to open file " + path + ".");
    if (c.mode == 1) {
        // Answering with a button the box lacks returns false and leaves the box open, so the real
        // answer below still finds it.
        EXPECT_FALSE(robot::AnswerMessageBox(box, MBID_RETRY)) << "File > Save's box has only OK";
    }
    ASSERT_TRUE(robot::AnswerMessageBox(box, c.answer));
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(modified, 3);
    EXPECT_EQ(ClosesOf(AppState.hwndClient), 0u);
    if (c.answer == MBID_CANCEL) {
        EXPECT_EQ(CommandsTo(program.Owner()), std::vector<USHORT>{DID_CANCEL});
    }
    // Only the Save As dialog has a name field to go back to, so the focus is checked for Retry
    // and not for OK.
    if (c.answer == MBID_RETRY) {
        EXPECT_EQ(robot::Focus(), WinWindowFromID(program.Owner(), IDE_SAVE_FILE_NAME));
    }
    if (c.answer == MBID_OK) {
        EXPECT_TRUE(CommandsTo(program.Owner()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveCannotOpen,
                         ::testing::Values(FailedSave{"FileSave", 1, MBID_OK}, FailedSave{"SaveAsRetry", 0, MBID_RETRY},
                                           FailedSave{"SaveAsCancel", 0, MBID_CANCEL}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file system takes no more than a few kilobytes from this process, so
// the save runs out of room part way through its lines.
TEST_F(ConfigFile, SaveThatCannotWriteLeavesTheOldFileByteForByte) {
    // The old content is a valid configuration with a printer the new one lacks, so a replaced or
    // half written file would differ from it.
    std::string path = dir.File("kept.ini");
    const std::string old = MaskedFile({"Vantrel 1 0", "0 printer = OLD printer"});
    WriteBytes(path, old);
    SHORT result = -1, modified = -1;
    program.Run([&](ClientWindow& window, OwnerWindow&) {
        // Every slot gets an entry of more than 100 characters, so the 128 lines need over 15000
        // bytes, well past the 4096 allowed below.
        for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
            PutEntry(FetchPrinterBlock()->PrinterTable, slot,
                     "PRN" + std::to_string(slot) + " " + std::string(100, 'x'));
        }
        SetFileSpec(FetchConfigSaveSpec(), dir.path, "kept.ini");
        AppState.ConfigModified = 3;
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with EFBIG instead, and the save can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {4096, RLIM_INFINITY};
        // A failed ASSERT leaves only this lambda, not the test; result then keeps its -1 and the
        // checks after the scene fail.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        result = SaveConfiguration(window.client, 1);
        modified = AppState.ConfigModified;
    });
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxText(box), "Unable to write to file " + path + ".");
    ASSERT_TRUE(robot::AnswerMessageBox(box, MBID_OK));
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(modified, 3);
    EXPECT_EQ(ClosesOf(AppState.hwndClient), 0u) << "a failed save must not close the program";
    EXPECT_EQ(ReadBytes(path), old);
    // The part already written has to go too: nothing but the old file may remain in the folder.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"kept.ini"});
}

// A character whose masked form would end or split the line is never written.
TEST_F(ConfigFile, SaveRefusesACharacterTheFileCannotHold) {
    std::string path = dir.File("kept.ini");
    WriteBytes(path, kOldFile);
    SHORT result = -1;
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        // Masking is an exclusive or, so this character turns into a line feed in the file.
        // Loading would then see two broken lines instead of one entry.
        PutEntry(FetchServerBlock()->ServerTable, 4, std::string("HOST1 ") + static_cast<char>(CONFIG_MASK ^ '\n'));
        SetFileSpec(FetchConfigSaveSpec(), dir.path, "kept.ini");
        result = SaveConfiguration(owner.hwnd, 0);
    });
    HWND box = robot::WaitForMessageBox();  // overwrite?
    ASSERT_TRUE(robot::AnswerMessageBox(box, MBID_YES));
    // The first box may still be listed for a moment, so the wait is for a last box with another
    // handle. The lambda compares with the old value, because box is assigned only after the whole
    // expression has been evaluated. If no second box comes, box becomes 0 and the ASSERT below
    // stops the test.
    box = robot::WaitUntil([&] { return !robot::MessageBoxes().empty() && robot::MessageBoxes().back() != box; })
              ? robot::MessageBoxes().back()
              : 0;
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxText(box), "Unable to write to file " + path + ".");
    ASSERT_TRUE(robot::AnswerMessageBox(box, MBID_RETRY));
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(path), kOldFile);
    EXPECT_EQ(robot::Focus(), WinWindowFromID(program.Owner(), IDE_SAVE_FILE_NAME));
}

}  // namespace

// ---- A save keeps the file the user had ------------------------------------------

const std::vector<std::string> kNewLines = {"Vantrel 1 0", "0 printer = PRN1 new"};

struct FileStat {
    bool ok = false;
    // Zeroed, so that after a failed stat the mode, owner and type checks compare with zeros and
    // not with stray memory.
    struct stat st {};
};

// With followLinks false the answer describes a symbolic link itself, which is the only way to see
// that a save did not replace the link by a file.
FileStat StatOf(const std::string& path, bool followLinks = true) {
    FileStat s;
    s.ok = (followLinks ? stat(path.c_str(), &s.st) : lstat(path.c_str(), &s.st)) == 0;
    return s;
}

// A file as the user arranged it, saved with File > Save, and what must hold after.
struct IdentityCase {
    const char* name;
    bool needsRoot;
    // Makes the arrangement in the folder; returns the file name that is saved.
    std::function<std::string(const std::string& folder)> arrange;
    // Runs after SaveKeepsTheFilesIdentity has checked the common part: the new content under the
    // saved name and the same names in the folder as before.
    std::function<void(const std::string& folder)> check;
};

// Each case is something that writing a new file and renaming it over the old one can lose. Mode
// and owner have to be copied to the new file, a symbolic link must be followed to its target
// first, and a file with a second hard link has to be written in place, since a rename would leave
// the other name with the old content.
const std::vector<IdentityCase> kIdentityCases = {
    {"permission bits", false,
     [](const std::string& folder) {
         WriteBytes(folder + "/a.ini", kOldFile);
         chmod((folder + "/a.ini").c_str(), 0600);
         return std::string("a.ini");
     },
     [](const std::string& folder) { EXPECT_EQ(StatOf(folder + "/a.ini").st.st_mode & 07777, 0600u); }},
    {"owner and group", true,
     [](const std::string& folder) {
         WriteBytes(folder + "/a.ini", kOldFile);
         EXPECT_EQ(chown((folder + "/a.ini").c_str(), 12345, 23456), 0);
         chmod((folder + "/a.ini").c_str(), 0640);
         return std::string("a.ini");
     },
     [](const std::string& folder) {
         FileStat s = StatOf(folder + "/a.ini");
         EXPECT_EQ(s.st.st_uid, 12345u);
         EXPECT_EQ(s.st.st_gid, 23456u);
         EXPECT_EQ(s.st.st_mode & 07777, 0640u);
     }},
    {"a symbolic link stays a link and its file gets the content", false,
     [](const std::string& folder) {
         mkdir((folder + "/real").c_str(), 0755);
         WriteBytes(folder + "/real/a.ini", kOldFile);
         // A relative target is resolved from the folder of the link, so "real/a.ini" means the
         // file made just above, wherever the test's folder lies.
         EXPECT_EQ(symlink("real/a.ini", (folder + "/link.ini").c_str()), 0);
         return std::string("link.ini");
     },
     [](const std::string& folder) {
         EXPECT_TRUE(S_ISLNK(StatOf(folder + "/link.ini", false).st.st_mode));
         EXPECT_EQ(UnmaskedLines(folder + "/real/a.ini"), kNewLines);
         // The folder of the link's target is looked at too, because the common check lists only
         // the folder that holds the link.
         EXPECT_EQ(configtest::TempDirectory::NamesIn(folder + "/real"), std::vector<std::string>{"a.ini"});
     }},
    {"a second hard link sees the new content", false,
     [](const std::string& folder) {
         WriteBytes(folder + "/a.ini", kOldFile);
         EXPECT_EQ(link((folder + "/a.ini").c_str(), (folder + "/b.ini").c_str()), 0);
         return std::string("a.ini");
     },
     [](const std::string& folder) {
         EXPECT_EQ(StatOf(folder + "/a.ini").st.st_ino, StatOf(folder + "/b.ini").st.st_ino);
         EXPECT_EQ(UnmaskedLines(folder + "/b.ini"), kNewLines);
     }},
    {"leftover temporary files stand in nobody's way", false,
     [](const std::string& folder) {
         WriteBytes(folder + "/a.ini", kOldFile);
         // These names, a.ini.0.tmp to a.ini.99.tmp, are all taken. A save that needs a temporary
         // file must find another name and may neither stop nor reuse one of these.
         for (int n = 0; n < 100; ++n) WriteBytes(folder + "/a.ini." + std::to_string(n) + ".tmp", "stale");
         return std::string("a.ini");
     },
     [](const std::string& folder) {
         EXPECT_EQ(configtest::TempDirectory::NamesIn(folder).size(), 101u) << "the leftovers stay, nothing is added";
         EXPECT_EQ(ReadBytes(folder + "/a.ini.99.tmp"), "stale");
     }},
};

TEST_F(ConfigFile, SaveKeepsTheFilesIdentity) {
    for (const IdentityCase& c : kIdentityCases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) {
            std::printf("skipped \"%s\": only root may give a file away\n", c.name);
            continue;
        }
        // c refers to the element itself, so its distance from the start of the vector is its
        // index. Each case gets a folder of that name and cannot see the files of another.
        std::string folder = dir.File(std::to_string(&c - kIdentityCases.data()));
        mkdir(folder.c_str(), 0755);
        std::string name = c.arrange(folder);
        // Listed after arrange, so the files a case sets up, such as the hundred leftovers, count
        // as belonging there.
        std::vector<std::string> namesBefore = configtest::TempDirectory::NamesIn(folder);
        SHORT result = -1;
        // Declared in the loop, so each case has a program side of its own that is gone before the
        // next one is made.
        programtest::ProgramSide side({IDE_SAVE_FILE_NAME});
        side.Run([&](ClientWindow& window, OwnerWindow&) {
            PutEntry(FetchPrinterBlock()->PrinterTable, 0, "PRN1 new");
            SetFileSpec(FetchConfigSaveSpec(), folder, name);
            result = SaveConfiguration(window.client, 1);
        });
        ASSERT_TRUE(side.WaitForScene());
        EXPECT_TRUE(robot::MessageBoxes().empty());
        EXPECT_EQ(result, 1);
        EXPECT_EQ(UnmaskedLines(folder + "/" + name), kNewLines);
        std::vector<std::string> namesAfter = configtest::TempDirectory::NamesIn(folder);
        // Both lists are sorted, since a folder's names come in no fixed order.
        std::sort(namesBefore.begin(), namesBefore.end());
        std::sort(namesAfter.begin(), namesAfter.end());
        EXPECT_EQ(namesAfter, namesBefore) << "nothing is left beside the file";
        c.check(folder);
        side.Finish();
    }
}

// Where a new file beside could not stand for the old one - the folder takes
// no new file, or the user cannot give it the old one's owner - the new
// content goes over the old in place. Root may do both, so the save runs as a
// user who may not.
struct InPlaceCase {
    const char* name;
    mode_t folderMode;
    bool ownedByRoot;  // else by the user who saves
    mode_t fileMode;
};

// In the first case the user owns the file but may create nothing in its folder. In the second the
// folder is writable, but a new file would belong to the user and not to root; the mode 0660 lets
// the user write the old one through its group.
const InPlaceCase kInPlaceCases[] = {
    {"a writable file in a folder that cannot be written", 0555, false, 0620},
    {"a file of another owner that the user may write", 0755, true, 0660},
};

TEST_F(ConfigFile, SaveWritesInPlaceWhereANewFileCouldNotStandForTheOld) {
    constexpr uid_t USER = 65534;
    const bool asRoot = geteuid() == 0;
    // A run without root keeps its own ids and still does the first case; only the one with a file
    // owned by root is left out.
    const uid_t user = asRoot ? USER : geteuid();
    const gid_t group = asRoot ? USER : getegid();
    // Root made this folder. It is handed over so that the user can still work below it once root
    // has been given up.
    if (asRoot) {
        ASSERT_EQ(chown(dir.path.c_str(), user, group), 0);
    }
    for (const InPlaceCase& c : kInPlaceCases) {
        SCOPED_TRACE(c.name);
        if (c.ownedByRoot && !asRoot) {
            std::printf("skipped \"%s\": only root may make a file of another owner\n", c.name);
            continue;
        }
        std::string folder = dir.File(std::to_string(&c - kInPlaceCases));
        std::string path = folder + "/a.ini";
        mkdir(folder.c_str(), 0755);
        WriteBytes(path, kOldFile);
        ASSERT_EQ(chown(folder.c_str(), user, group), 0);
        ASSERT_EQ(chown(path.c_str(), c.ownedByRoot ? 0 : user, group), 0);
        chmod(path.c_str(), c.fileMode);
        // The folder's mode comes last: at 0555 a run without root could no longer create a.ini in
        // it.
        chmod(folder.c_str(), c.folderMode);
        if (asRoot) {
            // The group has to change first, since after setresuid the process lacks the right to
            // set it. Going back below takes the opposite order: user 0 again, and then the group.
            ASSERT_EQ(setresgid(group, group, 0), 0);
            ASSERT_EQ(setresuid(user, user, 0), 0);  // root stays the saved id, to clean up
        }
        SHORT result = -1;
        programtest::ProgramSide side({IDE_SAVE_FILE_NAME});
        side.Run([&](ClientWindow& window, OwnerWindow&) {
            PutEntry(FetchPrinterBlock()->PrinterTable, 0, "PRN1 new");
            SetFileSpec(FetchConfigSaveSpec(), folder, "a.ini");
            result = SaveConfiguration(window.client, 1);
        });
        // The result is kept and asserted only after the ids and the folder's mode are restored.
        // An ASSERT here would leave the test as the other user, with a folder that cannot be
        // cleaned up.
        bool sceneDone = side.WaitForScene();
        side.Finish();
        if (asRoot) {
            ASSERT_EQ(setresuid(0, 0, 0), 0);
            ASSERT_EQ(setresgid(0, 0, 0), 0);
        }
        // Makes the folder writable again, so that a run without root can remove a.ini with the
        // temporary folder.
        chmod(folder.c_str(), 0755);
        ASSERT_TRUE(sceneDone);
        EXPECT_TRUE(robot::MessageBoxes().empty());
        EXPECT_EQ(result, 1);
        EXPECT_EQ(UnmaskedLines(path), kNewLines);
        FileStat s = StatOf(path);
        // The modes 0620 and 0660 differ from what a newly created file usually gets, so a save
        // that made a new file without copying the mode would show here.
        EXPECT_EQ(s.st.st_mode & 07777, c.fileMode);
        EXPECT_EQ(s.st.st_uid, c.ownedByRoot ? 0 : user);
        EXPECT_EQ(s.st.st_gid, group);
        EXPECT_EQ(configtest::TempDirectory::NamesIn(folder), std::vector<std::string>{"a.ini"});
    }
}

// Written in place, a save that fails part way puts the old content back,
// on every link.
TEST_F(ConfigFile, SaveInPlaceThatCannotWritePutsTheOldContentBack) {
    const std::string old = MaskedFile({"Vantrel 1 0", "0 printer = OLD printer"});
    WriteBytes(dir.File("a.ini"), old);
    // The second link is what forces the save to write in place: renaming a new file over a.ini
    // would cut b.ini off from the content.
    ASSERT_EQ(link(dir.File("a.ini").c_str(), dir.File("b.ini").c_str()), 0);
    SHORT result = -1;
    program.Run([&](ClientWindow& window, OwnerWindow&) {
        for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
            PutEntry(FetchPrinterBlock()->PrinterTable, slot,
                     "PRN" + std::to_string(slot) + " " + std::string(100, 'x'));
        }
        SetFileSpec(FetchConfigSaveSpec(), dir.path, "a.ini");
        // As in SaveThatCannotWriteLeavesTheOldFileByteForByte, the write has to fail instead of
        // ending the process. Here the old content has been partly overwritten by then and must be
        // restored.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {4096, RLIM_INFINITY};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        result = SaveConfiguration(window.client, 1);
    });
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxText(box), "Unable to write to file " + dir.File("a.ini") + ".");
    ASSERT_TRUE(robot::AnswerMessageBox(box, MBID_OK));
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(dir.File("a.ini")), old);
    EXPECT_EQ(ReadBytes(dir.File("b.ini")), old);
    std::vector<std::string> names = dir.Names();
    std::sort(names.begin(), names.end());
    // The copy that the old content was restored from must be gone as well once the file is whole
    // again.
    EXPECT_EQ(names, (std::vector<std::string>{"a.ini", "b.ini"}));
}

// ---- A save keeps the file's ACL and extended attributes -------------------------

// What a shell command printed.
std::string Output(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
        EXPECT_EQ(pclose(pipe), 0) << command;
    } else {
        ADD_FAILURE() << "cannot run " << command;
    }
    return out;
}

void RunCommand(const std::string& command) { EXPECT_EQ(std::system(command.c_str()), 0) << command; }

// The ACL and every extended attribute of the file, as getfacl and getfattr show them.
std::string AttributesOf(const std::string& path) {
    return Output("getfacl --omit-header --absolute-names '" + path + "'") +
           Output("getfattr --absolute-names --dump --match=- --encoding=hex '" + path + "' | tail -n +2");
}

// Tries it out on a file, since support depends on the file system and how it is mounted. The
// probe file is removed whatever the outcome, so the folder ends as it was.
bool TakesUserAttributes(const std::string& folder) {
    std::string probe = folder + "/probe";
    WriteBytes(probe, "");
    bool takes = setxattr(probe.c_str(), "user.vantrel-probe", "1", 1, 0) == 0;
    std::remove(probe.c_str());
    return takes;
}

// A folder whose file system keeps user attributes: the temporary folder's,
// else one in the build tree.
class AttributeFolder {
public:
    // In the first branch the new folder lies inside the temporary one and goes with it, so own_
    // stays empty. A folder made in the build tree is noted in own_ before it is tried, so the
    // destructor removes it even when path stays empty.
    explicit AttributeFolder(const std::string& temporary) {
        if (TakesUserAttributes(temporary)) {
            path = temporary + "/attributes";
            mkdir(path.c_str(), 0755);
            return;
        }
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string and
        // afterwards holds the real name.
        std::string pattern = std::string(VANTREL_BIN_DIR) + "/../tests/attributes-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return;
        own_ = pattern;
        if (TakesUserAttributes(pattern)) path = pattern;
    }
    ~AttributeFolder() {
        // The overload with an error code is used so that a failed removal cannot throw out of the
        // destructor.
        std::error_code ignored;
        if (!own_.empty()) std::filesystem::remove_all(own_, ignored);
    }
    std::string path;  // empty when no file system at hand keeps them

private:
    std::string own_;
};

struct AttributeCase {
    const char* name;
    std::function<void(const std::string& folder, const std::string& file)> arrange;
};

// The first case gives the file entries for a user and a group, one attribute with a value and one
// with an empty value. In the second the folder has a default ACL, which files created there from
// then on inherit: the new file starts with an ACL that the old one lacks, and the save has to
// take it away.
const AttributeCase kAttributeCases[] = {
    {"an ACL and user attributes",
     [](const std::string&, const std::string& file) {
         RunCommand("setfacl -m u:12345:rw,g:23456:r '" + file + "'");
         RunCommand("setfattr -n user.vantrel.note -v 'kept with the file' '" + file + "'");
         RunCommand("setfattr -n user.vantrel.empty '" + file + "'");
     }},
    {"no ACL beside a folder's default ACL",
     [](const std::string& folder, const std::string& file) {
         RunCommand("setfacl -d -m u:12345:r '" + folder + "'");
         RunCommand("setfacl -b '" + file + "'");
     }},
};

// Copied to the new file before it takes the old one's place; nothing added.
TEST_F(ConfigFile, SaveKeepsTheFilesAclAndExtendedAttributes) {
    AttributeFolder attributes(dir.path);
    // path is empty when neither the temporary folder nor the build tree keeps user attributes.
    // That is a matter of the machine, so the test is skipped and does not fail.
    if (attributes.path.empty()) GTEST_SKIP() << "no file system at hand keeps user extended attributes";
    for (const AttributeCase& c : kAttributeCases) {
        SCOPED_TRACE(c.name);
        std::string folder = attributes.path + "/" + std::to_string(&c - kAttributeCases);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        std::string path = folder + "/a.ini";
        WriteBytes(path, kOldFile);
        c.arrange(folder, path);
        // Taken after arrange and before the save, as the state that must come back unchanged.
        const std::string before = AttributesOf(path);
        const ino_t oldInode = StatOf(path).st.st_ino;
        SHORT result = -1;
        programtest::ProgramSide side({IDE_SAVE_FILE_NAME});
        side.Run([&](ClientWindow& window, OwnerWindow&) {
            PutEntry(FetchPrinterBlock()->PrinterTable, 0, "PRN1 new");
            SetFileSpec(FetchConfigSaveSpec(), folder, "a.ini");
            result = SaveConfiguration(window.client, 1);
        });
        ASSERT_TRUE(side.WaitForScene());
        side.Finish();
        EXPECT_TRUE(robot::MessageBoxes().empty());
        EXPECT_EQ(result, 1);
        EXPECT_EQ(UnmaskedLines(path), kNewLines);
        // Old and new file exist side by side until the rename, so they cannot share an inode
        // number. A different number shows that the attributes were copied and not merely left in
        // place.
        EXPECT_NE(StatOf(path).st.st_ino, oldInode) << "saved as a new file, renamed over the old";
        EXPECT_EQ(AttributesOf(path), before);
        EXPECT_EQ(configtest::TempDirectory::NamesIn(folder), std::vector<std::string>{"a.ini"});
    }
}

// An attribute that the user who saves may read but not give (a security.*
// one, which only an administrator may set): the save writes over the file
// in place, so the file keeps it.
TEST_F(ConfigFile, SaveWritesInPlaceWhereAnAttributeCannotBeCopied) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file an attribute that its owner cannot copy";
    constexpr uid_t USER = 65534;
    AttributeFolder attributes(dir.path);
    if (attributes.path.empty()) GTEST_SKIP() << "no file system at hand keeps user extended attributes";
    const std::string path = attributes.path + "/a.ini";
    WriteBytes(path, kOldFile);
    // Folder and file go to the user, so that neither the owner nor the folder's mode forces
    // writing in place; the security attribute set below is then the one reason for it.
    ASSERT_EQ(chown(attributes.path.c_str(), USER, USER), 0);
    ASSERT_EQ(chown(dir.path.c_str(), USER, USER), 0);
    ASSERT_EQ(chown(path.c_str(), USER, USER), 0);
    RunCommand("setfattr -n security.vantrel-test -v 'set by root' '" + path + "'");
    RunCommand("setfattr -n user.vantrel.note -v 'the user' '" + path + "'");
    // Read as root, like the second reading at the end, so that both show the same set: some
    // attributes are visible to root alone.
    const std::string before = AttributesOf(path);
    const ino_t oldInode = StatOf(path).st.st_ino;
    // Group before user, as the right to change the group goes with root. The ids are taken back
    // below before the first ASSERT on the scene, so that the clean-up runs as root.
    ASSERT_EQ(setresgid(USER, USER, 0), 0);
    ASSERT_EQ(setresuid(USER, USER, 0), 0);  // root stays the saved id, to clean up
    SHORT result = -1;
    programtest::ProgramSide side({IDE_SAVE_FILE_NAME});
    side.Run([&](ClientWindow& window, OwnerWindow&) {
        PutEntry(FetchPrinterBlock()->PrinterTable, 0, "PRN1 new");
        SetFileSpec(FetchConfigSaveSpec(), attributes.path, "a.ini");
        result = SaveConfiguration(window.client, 1);
    });
    bool sceneDone = side.WaitForScene();
    side.Finish();
    ASSERT_EQ(setresuid(0, 0, 0), 0);
    ASSERT_EQ(setresgid(0, 0, 0), 0);
    ASSERT_TRUE(sceneDone);
    EXPECT_TRUE(robot::MessageBoxes().empty());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(UnmaskedLines(path), kNewLines);
    // An unchanged inode tells this apart from the copy and rename that
    // SaveKeepsTheFilesAclAndExtendedAttributes expects.
    EXPECT_EQ(StatOf(path).st.st_ino, oldInode) << "written in place";
    EXPECT_EQ(AttributesOf(path), before);
    EXPECT_EQ(configtest::TempDirectory::NamesIn(attributes.path), std::vector<std::string>{"a.ini"});
}

// ---- A save that did not end --------------------------------------------------

// What a save killed while it wrote over a.ini in place leaves: the new
// content's head over the old one's tail, and the old content whole beside.
const std::string kKeptOld = MaskedFile({"Vantrel 1 0", "0 printer = OLD printer, kept whole"});
// The new lines take 11 + 2 and 15 + 2 bytes with their CR LF, 30 in all, so the old content goes
// on from its byte 30. That leaves a third line, "rinter, kept whole", which has no slot number
// and is skipped by a load; opened as it is, the file gives the printer NEW.
const std::string kTorn = MaskedFile({"Vantrel 1 0", "0 printer = NEW"}) + kKeptOld.substr(30);

struct KeptCopyCase {
    const char* name;
    USHORT answer;
    SHORT result;
    const char* printer;      // slot 0 after the answer
    // Points to one of the two strings above; the test compares the file with the string behind
    // it, byte for byte.
    const std::string* file;  // what a.ini then holds
    bool copyStays;
};

void PrintTo(const KeptCopyCase& c, std::ostream* os) { *os << c.name; }

class KeptCopyOffered : public ConfigFile, public ::testing::WithParamInterface<KeptCopyCase> {};

// Yes puts the copy in the file's place and loads it, No loads the torn file and deletes the copy,
// and Cancel loads nothing and leaves both files for a later try.
TEST_P(KeptCopyOffered, WhenTheFileIsOpenedAndTheAnswerActs) {
    const KeptCopyCase& c = GetParam();
    const std::string path = dir.File("a.ini"), kept = dir.File("a.ini.vantrel-kept");
    WriteBytes(path, kTorn);
    WriteBytes(kept, kKeptOld);
    SHORT result = -1;
    std::string printer;
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        // Neither file holds this entry, so finding it afterwards in slot 0 shows that Cancel left
        // the tables alone.
        PutEntry(FetchPrinterBlock()->PrinterTable, 0, "BEFORE the load");
        SetFileSpec(FetchConfigOpenSpec(), dir.path, "a.ini");
        result = LoadConfiguration(owner.hwnd);
        printer = FetchPrinterBlock()->PrinterTable.Entry[0];
    });
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxCaption(box), "VANTREL");
    EXPECT_EQ(robot::MessageBoxText(box),
              "File, " + path + ", was not saved to its end.  Its content from before that save is kept in " + kept +
                  ".  Do you wish to take the kept copy (YES)?  (No = open the file as it is and delete the kept "
                  "copy)");
    ASSERT_TRUE(robot::AnswerMessageBox(box, c.answer));
    ASSERT_TRUE(program.WaitForScene());
    // One question is enough: neither taking nor dropping the copy may bring up a second box.
    EXPECT_TRUE(robot::MessageBoxes().empty());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(printer, c.printer);
    EXPECT_EQ(ReadBytes(path), *c.file);
    EXPECT_EQ(std::filesystem::exists(kept), c.copyStays);
    EXPECT_EQ(CommandsTo(program.Owner()),
              c.answer == MBID_CANCEL ? std::vector<USHORT>{DID_CANCEL} : std::vector<USHORT>{});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, KeptCopyOffered,
    ::testing::Values(KeptCopyCase{"YesTakesTheCopy", MBID_YES, 1, "OLD printer, kept whole", &kKeptOld, false},
                      KeptCopyCase{"NoKeepsTheFileAndDropsTheCopy", MBID_NO, 1, "NEW", &kTorn, false},
                      KeptCopyCase{"CancelLeavesBoth", MBID_CANCEL, 0, "BEFORE the load", &kTorn, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Copies that are no question: one that holds what the file holds (the save
// was killed before it wrote) goes quietly; one that another user made is
// never offered, nor touched.
TEST_F(ConfigFile, AKeptCopyLikeTheFileOrOfAnotherUserIsNoQuestion) {
    const std::string path = dir.File("a.ini"), kept = dir.File("a.ini.vantrel-kept");
    for (bool anotherUser : {false, true}) {
        SCOPED_TRACE(anotherUser ? "another user's copy" : "a copy like the file");
        if (anotherUser && geteuid() != 0) {
            std::printf("skipped \"another user's copy\": only root may give a file away\n");
            continue;
        }
        // In the round with another user's copy the file must differ from it. If they were equal,
        // the first rule would already explain why no question comes, and the owner would not be
        // tested.
        WriteBytes(path, anotherUser ? kTorn : kKeptOld);
        WriteBytes(kept, kKeptOld);
        if (anotherUser) {
            ASSERT_EQ(chown(kept.c_str(), 12345, 12345), 0);
        }
        SHORT result = -1;
        programtest::ProgramSide side({IDL_OPEN_FILE_LIST});
        side.Run([&](ClientWindow&, OwnerWindow& owner) {
            SetFileSpec(FetchConfigOpenSpec(), dir.path, "a.ini");
            result = LoadConfiguration(owner.hwnd);
        });
        ASSERT_TRUE(side.WaitForScene());
        side.Finish();
        EXPECT_TRUE(robot::MessageBoxes().empty());
        EXPECT_EQ(result, 1);
        // The copy that equals the file is deleted by the load; the one of another user has to be
        // there still.
        EXPECT_EQ(std::filesystem::exists(kept), anotherUser);
        EXPECT_EQ(ReadBytes(path), anotherUser ? kTorn : kKeptOld);
        // Removes what the round left, so that the next one starts without a copy.
        std::remove(kept.c_str());
    }
}

// ---- Only regular files -----------------------------------------------------------

struct NotAFile {
    const char* name;
    bool fifo;  // else a folder
    // SAVE_AS and SAVE stand for modes 0 and 1 of SaveConfiguration; LOAD calls LoadConfiguration.
    enum { LOAD, SAVE_AS, SAVE } operation;
};

void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }

class NotAFileRefused : public ConfigFile, public ::testing::WithParamInterface<NotAFile> {};

// Refused at once with the open message; never waited on, never asked about,
// never replaced.
TEST_P(NotAFileRefused, AtOnceWithTheOpenMessage) {
    const NotAFile& c = GetParam();
    std::string path = dir.File("odd.ini");
    ASSERT_EQ(c.fifo ? mkfifo(path.c_str(), 0644) : mkdir(path.c_str(), 0755), 0);
    SHORT result = -1;
    program.Run([&](ClientWindow& window, OwnerWindow& owner) {
        PutEntry(FetchPrinterBlock()->PrinterTable, 0, "PRN1 new");
        SetFileSpec(FetchConfigOpenSpec(), dir.path, "odd.ini");
        // Both names are set whatever the operation, so the three calls below need no set-up of
        // their own.
        SetFileSpec(FetchConfigSaveSpec(), dir.path, "odd.ini");
        if (c.operation == NotAFile::LOAD) result = LoadConfiguration(owner.hwnd);
        if (c.operation == NotAFile::SAVE_AS) result = SaveConfiguration(owner.hwnd, 0);
        if (c.operation == NotAFile::SAVE) result = SaveConfiguration(window.client, 1);
    });
    // A plain open of a FIFO waits for its other end, and then no box would ever come. The
    // explicit limit turns such a wait into a failure that says so.
    HWND box = robot::WaitForMessageBox(2000);
    ASSERT_NE(box, 0u) << "no message came";
    // For Save As this is the first box, so the question about overwriting was not asked for
    // something that cannot be overwritten.
    EXPECT_EQ(robot::MessageBoxText(box), "Unable to open file " + path + ".");
    ASSERT_TRUE(robot::AnswerMessageBox(box, c.operation == NotAFile::SAVE ? MBID_OK : MBID_RETRY));
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(robot::MessageBoxes().size(), 0u);
    // Looks at the entry itself, without following links: it must still be the FIFO or folder that
    // was made above.
    FileStat s = StatOf(path, false);
    EXPECT_TRUE(c.fifo ? S_ISFIFO(s.st.st_mode) : S_ISDIR(s.st.st_mode));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"odd.ini"});
    EXPECT_EQ(FetchPrinterBlock()->PrinterTable.Entry[0], std::string("PRN1 new"));
}

INSTANTIATE_TEST_SUITE_P(Cases, NotAFileRefused,
                         ::testing::Values(NotAFile{"FifoLoad", true, NotAFile::LOAD},
                                           NotAFile{"FifoSaveAs", true, NotAFile::SAVE_AS},
                                           NotAFile{"FifoSave", true, NotAFile::SAVE},
                                           NotAFile{"FolderLoad", false, NotAFile::LOAD},
                                           NotAFile{"FolderSaveAs", false, NotAFile::SAVE_AS},
                                           NotAFile{"FolderSave", false, NotAFile::SAVE}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Whatever loads can be saved ------------------------------------------------

// Raw NUL, 26 and a lone CR in the file unmask to characters that no save
// could write back: their lines are skipped, and the rest saves and loads again.
TEST_F(ConfigFile, ALoadedFileSavesAndLoadsBackTheSame) {
    // The added character is masked a second time when the file is written and becomes a raw NUL
    // there; the lines for 26 and CR are built the same way. Slot 2 among the printers and slot 1
    // among the servers are then the only entries left to load.
    const std::string raw = std::string("0 printer = NUL x") + static_cast<char>(CONFIG_MASK ^ 0);
    const std::string eof = std::string("1 printer = EOF x") + static_cast<char>(CONFIG_MASK ^ 26) + "y";
    const std::string cr = std::string("0 server = Y CR x") + static_cast<char>(CONFIG_MASK ^ '\r') + "y";
    WriteBytes(dir.File("odd.ini"),
               MaskedFile({"Vantrel 3 2", raw, eof, "2 printer = KEPT \xC3\xA9", cr, "1 server = N HOST kept"}));
    SHORT loaded = -1, saved = -1, reloaded = -1;
    std::pair<Entries, Entries> first, second;
    program.Run([&](ClientWindow& window, OwnerWindow& owner) {
        SetFileSpec(FetchConfigOpenSpec(), dir.path, "odd.ini");
        loaded = LoadConfiguration(owner.hwnd);
        first = {UsedEntries(FetchPrinterBlock()->PrinterTable), UsedEntries(FetchServerBlock()->ServerTable)};
        // No save name is set in this test: the load before has made odd.ini the current file, so
        // File > Save writes back to it without a question.
        saved = SaveConfiguration(window.client, 1);
        reloaded = LoadConfiguration(owner.hwnd);
        second = {UsedEntries(FetchPrinterBlock()->PrinterTable), UsedEntries(FetchServerBlock()->ServerTable)};
    });
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_TRUE(robot::MessageBoxes().empty());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(reloaded, 1);
    EXPECT_EQ(first, (std::pair<Entries, Entries>{{{2, "KEPT \xC3\xA9"}}, {{1, "HOST kept"}}}));
    // The texts are the same as after the first load, with the two bytes above 127 unharmed. Only
    // the slots differ, 2 and 1 having become 0 and 0, because a save numbers the used slots anew.
    EXPECT_EQ(second, (std::pair<Entries, Entries>{{{0, "KEPT \xC3\xA9"}}, {{0, "HOST kept"}}}));
}
