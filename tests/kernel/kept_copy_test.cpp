// SPDX-License-Identifier: Apache-2.0
// Where a save that writes over a file in place keeps the old content when
// the file's folder takes no new file: under the user's state directory,
// along the file's own path, and nowhere else, whatever the path holds.
#include "kernel/dos.h"
#include "kernel/kept_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t USER = 65534;  // root may write into any folder; this user may not

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KeptCopy, InAFolderThatTakesNoFileGoesUnderTheStateDirectoryAlongThePath) {
    std::string dir = (std::filesystem::temp_directory_path() / "vantrel-kept-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string folder = dir + "/ro", state = dir + "/state";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::ofstream(folder + "/a.ini") << "new";
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(chown(dir.c_str(), USER, USER), 0);
        ASSERT_EQ(chown(folder.c_str(), USER, USER), 0);
        ASSERT_EQ(chown((folder + "/a.ini").c_str(), USER, USER), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // The same file by a path that climbs above the root first: "/.." is "/".
    const std::string climbing = "/../../../.." + folder + "/./a.ini";
    const std::string expected = state + "/vantrel/kept" + folder + "/a.ini";

    pid_t child = fork();
    if (child == 0) {
        if (asRoot && (setresgid(USER, USER, USER) != 0 || setresuid(USER, USER, USER) != 0)) _exit(2);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        if (kernel::KeepCopy(climbing, "old") != expected) _exit(3);
        char found[4096];
        if (FindKeptCopy((folder + "/a.ini").c_str(), found, sizeof found) != NO_ERROR || found != expected) _exit(4);
        if (RestoreKeptCopy(climbing.c_str()) != NO_ERROR) _exit(5);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << WEXITSTATUS(status) << " failed";
    EXPECT_EQ(Content(folder + "/a.ini"), "old") << "the kept content is back in the file";
    EXPECT_FALSE(std::filesystem::exists(expected)) << "and the copy is gone";
    struct stat info {};
    ASSERT_EQ(stat((state + "/vantrel/kept").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folders are the user's alone";
    // Nothing but the state directory and the folder itself in the test's folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ro", "state"}));
    chmod(folder.c_str(), 0755);
    std::filesystem::remove_all(dir);
}

// Links planted where a kept copy goes, by another user: the copy's name
// beside the file, pointing at a file of the user's, and the state
// directory's folder of copies, pointing at a folder of the planter's that
// would get the file's content. Neither is followed.
TEST(KeptCopy, ALinkPlantedWhereTheCopyGoesIsNotFollowed) {
    constexpr uid_t PLANTER = 12345;
    struct Planted {
        const char* name;
        bool besideTakesNoCopy;  // a folder stands at the copy's name beside the file
    };
    for (const Planted& planted : {Planted{"beside the file", false}, Planted{"in the state directory", true}}) {
        SCOPED_TRACE(planted.name);
        std::string dir = (std::filesystem::temp_directory_path() / "vantrel-kept-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        const std::string folder = dir + "/shared", state = dir + "/state", theirs = dir + "/theirs";
        const std::string file = folder + "/a.ini", victim = dir + "/victim.ini";
        ASSERT_EQ(mkdir(folder.c_str(), 01777), 0);
        ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
        ASSERT_EQ(mkdir(theirs.c_str(), 0777), 0);
        ASSERT_EQ(chmod(theirs.c_str(), 0777), 0);
        ASSERT_EQ(mkdir((state).c_str(), 0777), 0);  // a state directory others may write in
        ASSERT_EQ(chmod(state.c_str(), 0777), 0);
        std::ofstream(file) << "new";
        std::ofstream(victim) << "the user's own";
        std::string link = folder + "/a.ini.vantrel-kept";
        if (planted.besideTakesNoCopy) {
            ASSERT_EQ(mkdir(link.c_str(), 0700), 0);
            ASSERT_EQ(mkdir((state + "/vantrel").c_str(), 0700), 0);
            link = state + "/vantrel/kept";
            ASSERT_EQ(symlink(theirs.c_str(), link.c_str()), 0);
        } else {
            ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        }
        if (geteuid() == 0) {
            ASSERT_EQ(lchown(link.c_str(), PLANTER, PLANTER), 0);
            ASSERT_EQ(chown(theirs.c_str(), PLANTER, PLANTER), 0);
        }
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        const std::string kept = kernel::KeepCopy(file, "old");
        unsetenv("XDG_STATE_HOME");

        EXPECT_EQ(Content(victim), "the user's own");
        EXPECT_TRUE(std::filesystem::is_empty(theirs)) << "nothing of the file's in the planter's folder";
        if (!kept.empty()) {
            struct stat info {};
            ASSERT_EQ(lstat(kept.c_str(), &info), 0) << kept;
            EXPECT_TRUE(S_ISREG(info.st_mode)) << kept;
            EXPECT_EQ(Content(kept), "old");
        }
        if (!planted.besideTakesNoCopy) {
            EXPECT_FALSE(kept.empty()) << "the beside place takes the copy itself";
        }
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
