// SPDX-License-Identifier: Apache-2.0
// lpr's job counter where another local user can reach: a folder of theirs,
// a link they planted, a lock they hold. None of it is used, written or
// waited on for good; the job goes out all the same and lpr says what it
// passed over.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "fake_lpd_server.h"
#include "lpr_process.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Lays out a state or runtime directory on disk, points lpr at it through environment variables,
// and judges the run by exit code, error text and what the disk holds afterwards. The first test
// walks a table whose `plant` functions arrange the folders, and compares a Contents map taken
// before the run with one taken after it. HeldLock supplies a second process that keeps the
// counter locked while lpr runs. The order matters: the folders are arranged first, then the lock
// is taken and confirmed, and only then does lpr start.
constexpr uid_t kOtherUser = 65534;
// /dev/null is not a directory, so nothing can be created below it, not even by root, whom a
// read-only mode would not stop.
const std::string kNowhere = "/dev/null/cannot-be-made";

// Holds an exclusive lock on `file` in a process of its own, as `user`,
// until it is destroyed.
class HeldLock {
public:
    HeldLock(const std::string& file, uid_t user) {
        // The child reports on `ready` with one byte; `release` never carries a byte, its closing
        // is the signal. O_CLOEXEC keeps both out of an lpr that is started while the lock is
        // held.
        int ready[2], release[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe failed";
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            // With its own copy of the write end open, the child would never see the end of the
            // pipe in the read below, and the destructor would wait for it for good.
            close(release[1]);
            char byte = 0;
            // The group has to change first: after setuid the process is no longer root and may
            // not change it. For the user's own uid nothing is switched, so that case works
            // without root.
            const bool as_user = user == geteuid() || (setgid(user) == 0 && setuid(user) == 0);
            const bool held = as_user && [&] {
                const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
                return fd >= 0 && flock(fd, LOCK_EX) == 0;
            }();
            byte = held ? 1 : 0;
            // A failure is reported as byte 0, so the constructor gets an answer either way. _exit
            // leaves out the exit handlers and buffered output that fork copied from the test
            // process.
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            (void)!read(release[0], &byte, 1);  // until the test ends: its end closes the pipe
            _exit(0);
        }
        // Once the parent's copy is closed, a child that dies before it writes makes the read
        // below return 0, which leaves held_ false instead of blocking.
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char held = 0;
        // Blocks until the child has answered, so a lock reported as held is in place when the
        // constructor returns.
        held_ = read(ready[0], &held, 1) == 1 && held == 1;
        close(ready[0]);
    }
    ~HeldLock() {
        // Closing comes before waiting, as the child exits only when its read ends. The test on
        // pid_ matters after a failed fork: waitpid(-1) would wait for any child of the test
        // process.
        close(release_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// Every entry under `root` with what it is, so a test can tell that nothing
// in it changed. (A folder of the user's own may lose the rights of others.)
std::map<std::string, std::string> Contents(const fs::path& root) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        // lstat describes a link itself and not its target; the iterator does not descend through
        // links either, so a planted link is one entry.
        lstat(entry.path().c_str(), &info);
        const bool own_folder = S_ISDIR(info.st_mode) && info.st_uid == geteuid();
        // Holds type and permission bits together in decimal: a regular file with mode 0666 is
        // 0100666, so a counter of the other user reads "33206 65534 41" and a newline.
        std::string what = (own_folder ? "folder" : std::to_string(info.st_mode)) + " " + std::to_string(info.st_uid);
        if (S_ISREG(info.st_mode)) what += " " + ReadFile(entry.path().string());
        if (S_ISLNK(info.st_mode)) what += " -> " + fs::read_symlink(entry.path()).string();
        contents[entry.path().string()] = what;
    }
    return contents;
}

void OwnedByTheOtherUser(const fs::path& path, mode_t mode) {
    chmod(path.c_str(), mode);
    if (lchown(path.c_str(), kOtherUser, kOtherUser) != 0) ADD_FAILURE() << "cannot chown " << path;
}

// One row of the table. `plant` gets two empty folders and has to set both strings; the directory
// that is not under test becomes kNowhere. `said` is matched right after the folder's path in
// lpr's message.
struct Hostile {
    const char* name;
    // Sets up `hostile` and says where lpr looks: state and runtime directories.
    std::function<void(const fs::path& hostile, const fs::path& victim, std::string& state, std::string& runtime)>
        plant;
    const char* said;  // what lpr tells of the place it passed over
};

TEST(LprJobCounter, NothingThatAnotherUserCanReachIsUsedOrWaitedOnForGood) {
    if (geteuid() != 0) GTEST_SKIP() << "making files of another user needs root";
    const Hostile cases[] = {
        {"a state folder of another user, its counter locked by them",
         [](const fs::path& hostile, const fs::path&, std::string& state, std::string& runtime) {
             fs::create_directories(hostile / "vantrel");
             WriteFile(hostile / "vantrel" / "lpr-job-number", "41\n");
             OwnedByTheOtherUser(hostile / "vantrel" / "lpr-job-number", 0666);
             OwnedByTheOtherUser(hostile / "vantrel", 0777);
             state = hostile.string();
             runtime = kNowhere;
         },
         "vantrel in it belongs to another user (uid 65534)"},
        {"a link planted for the state folder",
         [](const fs::path& hostile, const fs::path& victim, std::string& state, std::string& runtime) {
             fs::create_directory_symlink(victim, hostile / "vantrel");
             chmod(hostile.c_str(), 0777);
             state = hostile.string();
             runtime = kNowhere;
         },
         "vantrel in it is a link, or not a folder"},
        {"a link planted for the counter",
         [](const fs::path& hostile, const fs::path& victim, std::string& state, std::string& runtime) {
             fs::create_directories(hostile / "vantrel");
             chmod((hostile / "vantrel").c_str(), 0777);
             // The target does not exist, so an lpr that followed the link and created it would
             // add an entry to the victim's Contents.
             fs::create_symlink(victim / "numbers", hostile / "vantrel" / "lpr-job-number");
             state = hostile.string();
             runtime = kNowhere;
         },
         "vantrel/lpr-job-number in it is a link"},
        {"a counter of another user in the user's own folder",
         [](const fs::path& hostile, const fs::path&, std::string& state, std::string& runtime) {
             fs::create_directories(hostile / "vantrel");
             chmod((hostile / "vantrel").c_str(), 0777);
             WriteFile(hostile / "vantrel" / "lpr-job-number", "41\n");
             OwnedByTheOtherUser(hostile / "vantrel" / "lpr-job-number", 0666);
             state = hostile.string();
             runtime = kNowhere;
         },
         "vantrel/lpr-job-number in it belongs to another user (uid 65534)"},
        {"a runtime folder that every user may write, its counter locked by another user",
         [](const fs::path& hostile, const fs::path&, std::string& state, std::string& runtime) {
             fs::create_directories(hostile / "vantrel");
             WriteFile(hostile / "vantrel" / "lpr-job-number", "41\n");
             OwnedByTheOtherUser(hostile / "vantrel" / "lpr-job-number", 0666);
             OwnedByTheOtherUser(hostile / "vantrel", 0777);
             chmod(hostile.c_str(), 0777);
             state = kNowhere;
             runtime = hostile.string();
         },
         "its mode is 0777, not 0700"},
        {"a runtime folder of another user",
         [](const fs::path& hostile, const fs::path&, std::string& state, std::string& runtime) {
             // The mode is the 0700 that a runtime folder should have, which leaves the owner as
             // the only reason to pass it over.
             OwnedByTheOtherUser(hostile, 0700);
             state = kNowhere;
             runtime = hostile.string();
         },
         "it belongs to another user (uid 65534)"},
    };
    FakeLpdServer server;
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        chmod(dir.path().c_str(), 0755);  // the other user reaches what is theirs in it
        const fs::path hostile = dir / "hostile", victim = dir / "victim", own = dir / "own";
        fs::create_directories(hostile);
        fs::create_directories(victim);
        fs::create_directories(own);
        chmod(own.c_str(), 0700);
        std::string state, runtime;
        c.plant(hostile, victim, state, runtime);
        const fs::path counter = hostile / "vantrel" / "lpr-job-number";
        std::optional<HeldLock> lock;
        // Picks the cases that need a lock by what was planted: a real file with mode 0666, which
        // only OwnedByTheOtherUser gives the counter here. symlink_status does not follow a link
        // at the counter's own name, so that case stays unlocked, as do those without a counter.
        if (fs::is_regular_file(fs::symlink_status(counter)) && fs::status(counter).permissions() == fs::perms(0666)) {
            lock.emplace(counter.string(), kOtherUser);
            ASSERT_TRUE(lock->held());
        }
        const auto hostile_before = Contents(hostile), victim_before = Contents(victim);
        WriteFile(dir / "page.txt", "page\n");

        LprRun run;
        run.args = {"-pPRN1", "-s" + server.address(), dir / "page.txt"};
        run.env["XDG_STATE_HOME"] = state;
        run.env["XDG_RUNTIME_DIR"] = runtime;
        run.env["TMPDIR"] = own.string();
        run.env["LPR_TIMEOUT"] = "1";
        // Far above the 1 s of LPR_TIMEOUT, so a slow machine is not mistaken for an lpr that
        // waits for good.
        run.limit = 15s;
        LprOutcome outcome = RunLpr(run);
        EXPECT_FALSE(outcome.hung) << "lpr waited for good";
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        // The message has to name the directory under test, which is the runtime one exactly when
        // the state one is kNowhere.
        EXPECT_NE(outcome.err.find("the job counter's folder " + (state == kNowhere ? runtime : state) +
                                   " was passed over: " + c.said),
                  std::string::npos)
            << outcome.err;
        EXPECT_EQ(Contents(hostile), hostile_before) << "lpr wrote where another user can reach";
        EXPECT_EQ(Contents(victim), victim_before) << "lpr wrote where a link led";
        // The counter went where only the user reaches.
        EXPECT_TRUE(fs::exists(own / ("vantrel-" + std::to_string(geteuid())) / "lpr-job-number"));
    }
}

// A lock that the user's own process holds and does not let go of passes
// the counter over after the job's time limit, instead of holding the job.
TEST(LprJobCounter, ALockHeldForGoodHoldsTheJobOnlyForItsTimeLimit) {
    FakeLpdServer server;
    TempDir dir;
    fs::create_directories(dir.path() / "state" / "vantrel");
    WriteFile(dir.path() / "state" / "vantrel" / "lpr-job-number", "41\n");
    // Two processes of the same user still exclude each other, since flock ties the lock to the
    // separately opened file and not to the user.
    HeldLock lock((dir.path() / "state" / "vantrel" / "lpr-job-number").string(), geteuid());
    ASSERT_TRUE(lock.held());
    WriteFile(dir / "page.txt", "page\n");
    LprRun run;
    run.args = {"-pPRN1", "-s" + server.address(), dir / "page.txt"};
    run.env["XDG_STATE_HOME"] = dir / "state";
    run.env["XDG_RUNTIME_DIR"] = std::nullopt;
    run.env["TMPDIR"] = dir.path().string();
    run.env["LPR_TIMEOUT"] = "1";
    run.limit = 15s;
    LprOutcome outcome = RunLpr(run);
    EXPECT_FALSE(outcome.hung) << "lpr waited for good";
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("the job counter's folder " + (dir / "state") +
                               " was passed over: vantrel/lpr-job-number in it stayed locked for 1 s"),
              std::string::npos)
        << outcome.err;
    // Without the lock lpr may not advance the number, or it could undo what the holder writes.
    EXPECT_EQ(ReadFile((dir.path() / "state" / "vantrel" / "lpr-job-number").string()), "41\n");
}

// The folder that earlier versions made with the default mode goes on
// counting, now with mode 0700.
TEST(LprJobCounter, TheUsersOwnFolderOfAnEarlierVersionGoesOnCounting) {
    FakeLpdServer server;
    TempDir dir;
    fs::create_directories(dir.path() / "state" / "vantrel");
    chmod((dir.path() / "state" / "vantrel").c_str(), 0755);
    WriteFile(dir.path() / "state" / "vantrel" / "lpr-job-number", "41\n");
    WriteFile(dir / "page.txt", "page\n");
    LprRun run;
    run.args = {"-pPRN1", "-s" + server.address(), dir / "page.txt"};
    run.env["XDG_STATE_HOME"] = dir / "state";
    LprOutcome outcome = RunLpr(run);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    ASSERT_TRUE(server.WaitForJobs(1, 5s));
    // The file holds the last number used: 41 gives 42, written with three digits. The blank in
    // front belongs to the command, which has the form "size cfA042host".
    EXPECT_NE(server.jobs().at(0).control_command.find(" cfA042"), std::string::npos)
        << server.jobs().at(0).control_command;
    EXPECT_EQ(fs::status(dir.path() / "state" / "vantrel").permissions(), fs::perms(0700));
}

}  // namespace
}  // namespace lpd_test
