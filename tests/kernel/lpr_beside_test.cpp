// SPDX-License-Identifier: Apache-2.0
// "lpr" means the lpr installed beside the running program, before the one on
// PATH. This program is built into a folder of its own with a recording lpr
// beside it.
#include "kernel/dos.h"
#include "kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string LprBesideThisProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/lpr";
}

class LprBeside : public ::testing::Test {
protected:
    TempTree tree;
    const std::string record = tree.Path("record");
    const std::string onPath = tree.Directory("bin") + "/lpr";

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(LprBesideThisProgram()));
        std::filesystem::copy_file(ARGV_ECHO, onPath);
        setenv("PATH", (tree.Path("bin") + ":" + std::getenv("PATH")).c_str(), 1);
        setenv("ARGV_ECHO_OUT", record.c_str(), 1);
    }
};

TEST_F(LprBeside, LprIsTheOneBesideTheProgram) {
    EXPECT_EQ(RunCommand(CommandLine{"lpr -n -pPRN1 a b.txt", {"lpr", "-n", "-pPRN1", "a b.txt"}}), 0);
    EXPECT_EQ(ReadEchoRecord(record), (std::vector<std::string>{LprBesideThisProgram(), "-n", "-pPRN1", "a b.txt"}));
}

TEST_F(LprBeside, ASessionOfItsOwnRunsTheLprBesideTheProgram) {
    // A terminal that fails to run the job leaves it to run directly.
    setenv("VANTREL_TERMINAL", "/bin/false", 1);
    EXPECT_EQ(RunCommand(CommandLine{"start /c lpr a.txt", {"lpr", "a.txt"}, true}), 0);
    EXPECT_EQ(ReadEchoRecord(record), (std::vector<std::string>{LprBesideThisProgram(), "a.txt"}));
}

}  // namespace
