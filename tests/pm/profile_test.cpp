// SPDX-License-Identifier: Apache-2.0
// The system profile as programs read and write it: the logo time, strings of their own.
#include "pm/pm.h"
#include "pm/switch_list.h"
#include "pm/testing_hooks.h"
#include "pm_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests run side by side: each has a profile of its own.
        path = ::testing::TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        setenv("VANTREL_SYSTEM_PROFILE", path.c_str(), 1);
        defaults = path + ".defaults";
        pm::UseProfileDefaults(defaults);
        hab = pmtest::StartHeadless();
    }
    void TearDown() override {
        std::remove(path.c_str());
        std::remove(defaults.c_str());
        pm::UseProfileDefaults(std::nullopt);
    }
    void Write(const std::string& text) { std::ofstream(path) << text; }
    void WriteDefaults(const std::string& text) { std::ofstream(defaults) << text; }
    std::string defaults;
    SHORT LogoTime() { return WinQueryProfileInt(hab, "PM_ControlPanel", "LogoDisplayTime", -1); }
    std::string path;
    HAB hab = 0;
};

TEST_F(ProfileTest, MissingFileOrKeyGivesTheDefault) {
    std::remove(path.c_str());
    EXPECT_EQ(LogoTime(), -1);
    Write("[PM_ControlPanel]\nBeep=1\n[Other]\nLogoDisplayTime=5\n");
    EXPECT_EQ(LogoTime(), -1) << "the key of another application does not count";
}

TEST_F(ProfileTest, ValuesAsWritten) {
    // Numbers are cut to 16 signed bits: 65534 - 65536 = -2. Text that is not wholly a number,
    // such as 12x, gives the default -1, the same result as a written -1.
    struct Case {
        const char* value;
        SHORT expected;
    } cases[] = {{"0", 0}, {"-1", -1}, {"1500", 1500}, {" 250 ", 250}, {"65534", -2}, {"abc", -1}, {"12x", -1}};
    for (const Case& c : cases) {
        Write(std::string("; settings\n[PM_ControlPanel]\nLogoDisplayTime=") + c.value + "\n");
        EXPECT_EQ(LogoTime(), c.expected) << c.value;
    }
}

// The desktop's defaults file lies under the user's own: a fresh user gets
// its logo time, and the user's own value, 0 too, wins over it.
TEST_F(ProfileTest, TheUsersOwnValueWinsOverTheDesktopsDefault) {
    WriteDefaults("; the desktop\n[PM_ControlPanel]\nLogoDisplayTime=2000\n");
    struct Case {
        const char* own;  // the user's file; null: none
        SHORT expected;
    } cases[] = {{nullptr, 2000},
                 {"", 2000},
                 {"[PM_ControlPanel]\nBeep=1\n", 2000},
                 {"[PM_ControlPanel]\nLogoDisplayTime=0\n", 0},
                 {"[PM_ControlPanel]\nLogoDisplayTime=-1\n", -1},
                 {"[PM_ControlPanel]\nLogoDisplayTime=500\n", 500},
                 {"[PM_ControlPanel]\nLogoDisplayTime=soon\n", 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own ? c.own : "no file of the user's");
        std::remove(path.c_str());
        if (c.own) Write(c.own);
        EXPECT_EQ(LogoTime(), c.expected);
    }
    WriteDefaults("[Other]\nLogoDisplayTime=2000\n");
    std::remove(path.c_str());
    EXPECT_EQ(LogoTime(), -1) << "neither file has the key";
}

TEST_F(ProfileTest, SwitchEntryKeepsTitleAndFlags) {
    SWCNTRL control{};
    control.uchVisibility = SWL_VISIBLE;
    control.fbJump = SWL_JUMPABLE;
    std::snprintf(control.szSwtitle, sizeof control.szSwtitle, "%s", "Vantrel 0.11");
    HSWITCH handle = WinAddSwitchEntry(&control);
    ASSERT_NE(handle, 0u);
    auto entries = pm::SwitchEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].handle, handle);
    EXPECT_STREQ(entries[0].control.szSwtitle, "Vantrel 0.11");
    EXPECT_EQ(entries[0].control.fbJump, SWL_JUMPABLE);
}

}  // namespace

namespace {

std::string ReadAllOf(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Query(HAB hab, const char* application, const char* key, ULONG size = 512) {
    std::vector<char> buffer(size);
    ULONG length = WinQueryProfileString(hab, application, key, "(none)", buffer.data(), size);
    EXPECT_EQ(length, std::strlen(buffer.data()));
    return buffer.data();
}

// A program's strings go in and come back byte for byte; the desktop's
// settings and the user's comments stay where they were.
TEST_F(ProfileTest, StringsComeBackAsWrittenAndTheRestStays) {
    Write("; the user's note\n[PM_ControlPanel]\nLogoDisplayTime=0\n\n[Other]\nKey=kept\n");
    const std::string odd = " a\\b\tc\nd\x7f\xc3\xa9 = [x] ";
    EXPECT_TRUE(WinWriteProfileString(hab, "PM_ControlPanel", "Name", "plain"));
    EXPECT_TRUE(WinWriteProfileString(hab, "Vantrel", "Odd", odd.c_str()));
    EXPECT_TRUE(WinWriteProfileString(hab, "Vantrel", "Empty", ""));
    EXPECT_EQ(Query(hab, "Vantrel", "Odd"), odd);
    EXPECT_EQ(Query(hab, "Vantrel", "Empty"), "");
    EXPECT_EQ(Query(hab, "Vantrel", "Missing"), "(none)");
    EXPECT_EQ(Query(hab, "Vantrel", "Odd", 4), " a\\");
    EXPECT_EQ(LogoTime(), 0);
    EXPECT_TRUE(WinWriteProfileString(hab, "Vantrel", "Odd", "changed"));
    EXPECT_TRUE(WinWriteProfileString(hab, "Other", "Key", nullptr));
    EXPECT_EQ(ReadAllOf(path),
              "; the user's note\n[PM_ControlPanel]\nLogoDisplayTime=0\nName=plain\n\n[Other]\n"
              "[Vantrel]\nOdd=changed\nEmpty=\n");
    // A backslash that the program did not write stays as it is.
    Write("[Vantrel]\nPath=C:\\DOCS\\x\n");
    EXPECT_EQ(Query(hab, "Vantrel", "Path"), "C:\\DOCS\\x");
}

// The folder of a profile that is not there yet is made, for the user alone.
TEST_F(ProfileTest, AWriteMakesTheProfileAndItsFolder) {
    std::string folder = ::testing::TempDir() + "/made/vantrel";
    setenv("VANTREL_SYSTEM_PROFILE", (folder + "/system.ini").c_str(), 1);
    EXPECT_TRUE(WinWriteProfileString(hab, "Vantrel", "Key", "value"));
    EXPECT_EQ(ReadAllOf(folder + "/system.ini"), "[Vantrel]\nKey=value\n");
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::filesystem::remove_all(::testing::TempDir() + "/made");
}

}  // namespace
