// SPDX-License-Identifier: Apache-2.0
// The main routine of every test program: the tests run in a child process
// whose temporary folder (TMPDIR, and GoogleTest's TempDir) is a fresh private
// one, which this process removes when the child has ended, however it ended.
// Two checkouts running the same test at once so never share a file, and the
// user's own settings and state are never touched.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set for the tests' process and the processes they start, death tests'
// children included, which then keep the folder they were given.
constexpr const char* kPrivateFolder = "VANTREL_TEST_PRIVATE_TMPDIR";

pid_t testsProcess = 0;

void PassOn(int signal) {
    if (testsProcess > 0) kill(testsProcess, signal);
}

// Removes the folder, making read-only folders within it writable first (a
// test may leave one behind to provoke a failed write).
void RemoveFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::remove_all(folder, error);
    if (!error) return;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) chmod(it->path().c_str(), 0700);
    }
    chmod(folder.c_str(), 0700);
    fs::remove_all(folder, error);
    if (error) std::fprintf(stderr, "cannot remove %s: %s\n", folder.c_str(), error.message().c_str());
}

int RunTests(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv(kPrivateFolder) != nullptr) return RunTests(argc, argv);

    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vantrel-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("cannot make a private temporary folder");
        return 1;
    }
    // Others may pass through but not list it: a print server that a test
    // starts drops to a user of its own and must reach its spool inside.
    chmod(pattern.c_str(), 0711);
    setenv(kPrivateFolder, pattern.c_str(), 1);
    setenv("TMPDIR", pattern.c_str(), 1);
    setenv("TEST_TMPDIR", pattern.c_str(), 1);
    // The desktop settings and the state that the program keeps for the user
    // go there as well, never to the home of whoever runs the tests.
    setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);

    testsProcess = fork();
    if (testsProcess < 0) {
        std::perror("fork");
        RemoveFolder(pattern);
        return 1;
    }
    if (testsProcess == 0) return RunTests(argc, argv);

    // A run stopped from outside (ctest's time-out, Ctrl+C) stops the tests
    // and still reaches the removal.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, PassOn);
    int status = 0;
    while (waitpid(testsProcess, &status, 0) < 0) {
        if (errno != EINTR) {
            status = 1 << 8;
            break;
        }
    }
    RemoveFolder(pattern);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    std::fprintf(stderr, "the tests ended by signal %d\n", WTERMSIG(status));
    return 128 + WTERMSIG(status);
}
