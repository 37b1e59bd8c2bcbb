// SPDX-License-Identifier: Apache-2.0
// A save killed at any point of its work: a child process saves with File >
// Save while this process stops it at each of its system calls in turn, the
// first run at the first call, the next at the second, and so on until a save
// runs to its end untouched; each time it is killed there with SIGKILL.
// Afterwards the old content or the new one is whole and the next load finds
// it: in the file, or, when the save was writing over the file in place, in
// the copy it kept, which that load offers back. Asked to end with SIGTERM
// instead, the save leaves no file of its own behind (no new file beside, no
// kept copy) and never a file half written over.
#include "config/config_file.h"

#include "config/config_blocks.h"
#include "config_test_support.h"
#include "pm/pm_test_support.h"
#include "support/client_window.h"
#include "support/program_side.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

using configtest::MaskedFile;
using configtest::ReadBytes;
using configtest::WriteBytes;
namespace robot = pm::robot;

constexpr int MAX_RUNS = 2000;  // far more calls than a save makes
constexpr uid_t USER = 65534;   // who saves where root would be let write anyway

struct KillCase {
    const char* name;
    bool secondLink;      // the save writes in place and keeps the copy beside
    bool readOnlyFolder;  // the save writes in place and keeps the copy in the state directory
    int signal;           // what ends it
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

// Where a case's files live: the folder of a.ini and the user's state directory.
struct Places {
    std::string folder;
    std::string state;
};

// A read-only folder keeps root out only when root is not the one who saves.
void BecomeTheUser(const KillCase& c) {
    if (!c.readOnlyFolder || geteuid() != 0) return;
    if (setresgid(USER, USER, USER) != 0 || setresuid(USER, USER, USER) != 0) _exit(4);
}

// The child: the window system, the blocks with 128 printers, then a stop for
// the parent, which counts the calls of the save from there.
[[noreturn]] void SaveInChild(const KillCase& c, const Places& places) {
    BecomeTheUser(c);
    setenv("XDG_STATE_HOME", places.state.c_str(), 1);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    AppState.hab = pmtest::StartHeadless(&AppState.hmq);
    programtest::ClientWindow window;
    if (!window.ready) _exit(2);
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        configtest::PutEntry(FetchPrinterBlock()->PrinterTable, slot,
                             "NEW" + std::to_string(slot) + " " + std::string(100, 'n'));
    }
    configtest::SetFileSpec(FetchConfigSaveSpec(), places.folder, "a.ini");
    raise(SIGSTOP);
    _exit(SaveConfiguration(window.client, 1) == 1 ? 0 : 3);
}

// The system calls of a save are counted as the save enters them, but for
// those that touch no file and come in some runs and not in others: the C
// library asks for random bits for a temporary name only now and then, its
// memory grows when it happens to be short, and a lock may or may not have to
// wait. Counted, they would shift the point of a kill from run to run, so
// that a step of the write could go untried.
bool IsCountedCall(pid_t child) {
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) return false;
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) return false;
    for (long uncounted : {SYS_getrandom, SYS_futex, SYS_brk, SYS_mmap, SYS_munmap, SYS_mremap, SYS_madvise}) {
        if (static_cast<long>(info.entry.nr) == uncounted) return false;
    }
    return true;
}

// Runs a save and kills it as it enters its `call`-th counted system call.
// Returns true when the save ended by itself first.
bool SaveKilledAtCall(const KillCase& c, const Places& places, int call) {
    pid_t child = fork();
    if (child == 0) SaveInChild(c, places);
    int status = 0;
    waitpid(child, &status, 0);  // the stop before the save
    EXPECT_TRUE(WIFSTOPPED(status));
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_EXITKILL | PTRACE_O_TRACESYSGOOD);
    int entered = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
        waitpid(child, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not succeed";
            return true;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;  // a signal, not a call
        if (IsCountedCall(child) && ++entered == call) break;
    }
    kill(child, c.signal);
    // Each signal the child is stopped at is passed on, until it has ended.
    for (int passed = 0;;) {
        ptrace(PTRACE_CONT, child, nullptr, passed);
        waitpid(child, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        passed = WSTOPSIG(status);
    }
    // Stopped as it ends, the process ends by itself before the signal comes.
    if (c.signal != SIGKILL && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "it ended as the signal ends a process";
    return false;
}

// What the next load found, as the user meets it.
enum Loaded { LOADED_OLD = 0, LOADED_NEW = 1, LOADED_NEITHER = 2, NOT_LOADED = 3 };
constexpr int ASKED = 8;  // added when the load asked about a kept copy

// The next load, in a child of its own, as the user who saved: File > Open
// of a.ini, with Yes to the question about a kept copy, should it come.
// Its exit code tells what the printer table then held.
int LoadInChild(const KillCase& c, const Places& places) {
    pid_t child = fork();
    if (child == 0) {
        BecomeTheUser(c);
        setenv("XDG_STATE_HOME", places.state.c_str(), 1);
        std::atomic<bool> done = false;
        SHORT loaded = 0;
        std::string first, last;
        programtest::ProgramSide side({IDL_OPEN_FILE_LIST});
        side.Run([&](programtest::ClientWindow&, programtest::OwnerWindow& owner) {
            configtest::SetFileSpec(FetchConfigOpenSpec(), places.folder, "a.ini");
            loaded = LoadConfiguration(owner.hwnd);
            first = FetchPrinterBlock()->PrinterTable.Entry[0];
            last = FetchPrinterBlock()->PrinterTable.Entry[NAME_TABLE_SLOTS - 1];
            done = true;
        });
        if (!robot::WaitUntil([&] { return done || !robot::MessageBoxes().empty(); })) _exit(99);
        int asked = 0;
        if (!done) {
            asked = ASKED;
            robot::AnswerMessageBox(robot::MessageBoxes()[0], MBID_YES);
            if (!robot::WaitUntil([&] { return done.load(); })) _exit(99);
        }
        side.Finish();
        auto table = [](const std::string& name, char filler, int length) {
            return std::make_pair(name + "0 " + std::string(length, filler),
                                  name + std::to_string(NAME_TABLE_SLOTS - 1) + " " + std::string(length, filler));
        };
        int what = loaded != 1                                             ? NOT_LOADED
                   : std::make_pair(first, last) == table("OLD", 'o', 103) ? LOADED_OLD
                   : std::make_pair(first, last) == table("NEW", 'n', 100) ? LOADED_NEW
                                                                           : LOADED_NEITHER;
        _exit(what + asked);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every kept copy there is: beside the file, and under the state directory.
std::vector<std::string> KeptCopies(const Places& places) {
    std::vector<std::string> copies;
    for (const std::string& name : configtest::TempDirectory::NamesIn(places.folder)) {
        if (name.ends_with(".vantrel-kept")) copies.push_back(places.folder + "/" + name);
    }
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(places.state, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // A copy still being written, under a name of its own, is not one.
        if (it->is_regular_file() && !it->path().string().ends_with(".tmp")) copies.push_back(it->path());
    }
    return copies;
}

// The files that a save makes for a moment, under names of their own, that
// are still there: beside the file and under the state directory.
std::vector<std::string> LeftBeside(const Places& places) {
    std::vector<std::string> left;
    for (const std::string& folder : {places.folder, places.state}) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->path().string().ends_with(".tmp")) left.push_back(it->path());
        }
    }
    return left;
}

class KilledSave : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledSave, LeavesTheOldContentOrTheNewWholeForTheNextLoad) {
    const KillCase& c = GetParam();
    configtest::TempDirectory dir;
    const Places places{dir.File("folder"), dir.File("state")};
    const bool asUser = c.readOnlyFolder && geteuid() == 0;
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
    const std::string path = places.folder + "/a.ini";

    int call = 1, kills = 0;
    bool ended = false;
    int oldSeen = 0, newSeen = 0, tornSeen = 0, askedSeen = 0;
    for (; call <= MAX_RUNS && !ended; ++call) {
        SCOPED_TRACE("killed at call " + std::to_string(call));
        std::filesystem::remove_all(places.folder);
        std::filesystem::remove_all(places.state);
        ASSERT_EQ(mkdir(places.folder.c_str(), 0755), 0);
        WriteBytes(path, old);
        if (c.secondLink) {
            ASSERT_EQ(link(path.c_str(), (places.folder + "/b.ini").c_str()), 0);
        }
        if (asUser) {
            ASSERT_EQ(chown(dir.path.c_str(), USER, USER), 0);
            ASSERT_EQ(chown(places.folder.c_str(), USER, USER), 0);
            ASSERT_EQ(chown(path.c_str(), USER, USER), 0);
        }
        if (c.readOnlyFolder) {
            ASSERT_EQ(chmod(places.folder.c_str(), 0555), 0);
        }

        ended = SaveKilledAtCall(c, places, call);

        const std::string now = ReadBytes(path);
        if (ended) {
            EXPECT_EQ(now, fresh);
            EXPECT_TRUE(KeptCopies(places).empty()) << "a save that ended keeps no copy";
        } else {
            ++kills;
            if (c.signal != SIGKILL) {
                EXPECT_TRUE(KeptCopies(places).empty()) << "the save removed its kept copy";
                EXPECT_EQ(LeftBeside(places), std::vector<std::string>{}) << "the save removed its new file";
            }
            if (now == old) {
                ++oldSeen;
            } else if (now == fresh) {
                ++newSeen;
            } else {
                ++tornSeen;
            }
            const int load = LoadInChild(c, places);
            const int loaded = load % ASKED;
            if (load >= ASKED) ++askedSeen;
            EXPECT_TRUE(loaded == LOADED_OLD || loaded == LOADED_NEW) << "the next load gave " << load;
            if (now != old && now != fresh) {
                EXPECT_EQ(load, LOADED_OLD + ASKED) << "a file caught while written over must be offered its copy";
                EXPECT_EQ(ReadBytes(path), old) << "Yes puts the kept content back in the file";
            }
            EXPECT_TRUE(KeptCopies(places).empty()) << "the load leaves no copy behind";
        }
        if (c.secondLink) {
            EXPECT_EQ(ReadBytes(places.folder + "/b.ini"), ReadBytes(path)) << "the links part";
        }
        chmod(places.folder.c_str(), 0755);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(ended) << "the save never ran to its end";
    EXPECT_GT(oldSeen, 0);
    if (c.signal != SIGKILL) {
        EXPECT_EQ(tornSeen, 0) << "a file written over in place is whole again before the process ends";
        EXPECT_EQ(askedSeen, 0) << "nothing was left to offer";
    } else if (c.secondLink || c.readOnlyFolder) {
        EXPECT_GT(tornSeen, 0) << "no kill caught the save writing over the file";
    }
    std::printf(
        "%s: killed at %d points: the old file %d times, the new %d, caught writing over it %d; "
        "the next load asked about the kept copy %d times\n",
        c.name, kills, oldSeen, newSeen, tornSeen, askedSeen);
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledSave,
                         ::testing::Values(KillCase{"Renamed", false, false, SIGKILL},
                                           KillCase{"HardLink", true, false, SIGKILL},
                                           KillCase{"ReadOnlyFolder", false, true, SIGKILL},
                                           KillCase{"RenamedAskedToEnd", false, false, SIGTERM},
                                           KillCase{"HardLinkAskedToEnd", true, false, SIGTERM},
                                           KillCase{"ReadOnlyFolderAskedToEnd", false, true, SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
