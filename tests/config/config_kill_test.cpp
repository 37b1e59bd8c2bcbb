// SPDX-License-Identifier: Apache-2.0
// A save killed at any point of its work: a child process saves with File >
// Save while this process stops it at each of its system calls in turn, the
// first run at the first call, the next at the second, and so on until a save
// runs to its end untouched; each time it is killed there with SIGKILL.
// Afterwards the file is whole: the old one or the new one.
#include "config/config_file.h"

#include "config/config_blocks.h"
#include "config_test_support.h"
#include "pm/pm_test_support.h"
#include "support/client_window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

using configtest::MaskedFile;
using configtest::ReadBytes;
using configtest::WriteBytes;

constexpr int MAX_RUNS = 2000;  // far more calls than a save makes

// The child: the window system, the blocks with 128 printers, then a stop for
// the parent, which counts the calls of the save from there.
[[noreturn]] void SaveInChild(const std::string& folder) {
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    AppState.hab = pmtest::StartHeadless(&AppState.hmq);
    programtest::ClientWindow window;
    if (!window.ready) _exit(2);
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        configtest::PutEntry(FetchPrinterBlock()->PrinterTable, slot,
                             "NEW" + std::to_string(slot) + " " + std::string(100, 'n'));
    }
    configtest::SetFileSpec(FetchConfigSaveSpec(), folder, "a.ini");
    raise(SIGSTOP);
    _exit(SaveConfiguration(window.client, 1) == 1 ? 0 : 3);
}

// Runs a save and kills it as it enters its `call`-th system call. Returns
// true when the save ended by itself first.
bool SaveKilledAtCall(const std::string& folder, int call) {
    pid_t child = fork();
    if (child == 0) SaveInChild(folder);
    int status = 0;
    waitpid(child, &status, 0);  // the stop before the save
    EXPECT_TRUE(WIFSTOPPED(status));
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_EXITKILL | PTRACE_O_TRACESYSGOOD);
    int entered = 0;
    bool inCall = false;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
        waitpid(child, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not succeed";
            return true;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;  // a signal, not a call
        inCall = !inCall;
        if (inCall && ++entered == call) break;
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

struct KillCase {
    const char* name;
    bool secondLink;  // the save writes in place
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledSave : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledSave, LeavesTheOldFileOrTheNewOneWhole) {
    configtest::TempDirectory dir;
    // The old file is the longer, so a write over it in place that is cut
    // short would show.
    auto fileOf = [](const std::string& name, size_t descriptionLength, char filler) {
        std::vector<std::string> lines = {"Vantrel 128 0"};
        for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
            lines.push_back(std::to_string(slot) + " printer = " + name + std::to_string(slot) + " " +
                            std::string(descriptionLength, filler));
        }
        return MaskedFile(lines);
    };
    const std::string old = fileOf("OLD", 103, 'o');
    const std::string fresh = fileOf("NEW", 100, 'n');  // what the child saves
    const std::string path = dir.File("a.ini");

    int call = 1;
    bool ended = false;
    int oldSeen = 0, newSeen = 0, copySeen = 0;
    for (; call <= MAX_RUNS && !ended; ++call) {
        SCOPED_TRACE("killed at call " + std::to_string(call));
        for (const std::string& name : dir.Names()) std::remove(dir.File(name).c_str());
        WriteBytes(path, old);
        if (GetParam().secondLink) {
            ASSERT_EQ(link(path.c_str(), dir.File("b.ini").c_str()), 0);
        }

        ended = SaveKilledAtCall(dir.path, call);

        std::string now = ReadBytes(path);
        if (ended) {
            EXPECT_EQ(now, fresh);
            break;
        }
        if (now == old) {
            ++oldSeen;
        } else if (now == fresh) {
            ++newSeen;
        } else if (GetParam().secondLink) {
            // Caught while writing over the old content: the copy beside keeps it whole.
            std::vector<std::string> names = dir.Names();
            bool copyKept = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return name.ends_with(".tmp") && ReadBytes(dir.File(name)) == old;
            });
            EXPECT_TRUE(copyKept) << "neither the file nor a copy beside it is whole";
            ++copySeen;
        } else {
            ADD_FAILURE() << "the file is neither the old one nor the new one (" << now.size() << " bytes)";
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(ended) << "the save never ran to its end";
    EXPECT_GT(oldSeen, 0);
    std::printf("%s: killed at %d points: the old file %d times, the new %d, the old in the copy beside %d\n",
                GetParam().name, call - 1, oldSeen, newSeen, copySeen);
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledSave, ::testing::Values(KillCase{"Renamed", false}, KillCase{"InPlace", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
