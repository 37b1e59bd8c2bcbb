// SPDX-License-Identifier: Apache-2.0
// The command processor: starts a program with its arguments as they are,
// never through a shell, and waits for it to end.
#include "kernel/dos.h"
#include "kernel/command_internal.h"
#include "kernel/program_files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

extern char** environ;

namespace {

class SpawnFileActions {
public:
    SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// "lpr" is the program's own lpr (kernel/program_files.h), before any on PATH.
std::string ProgramToStart(const std::string& name) {
    if (name != "lpr") return name;
    const std::string own = OwnProgram(name);
    return own.empty() ? name : own;
}

// Our lpr says why a job failed on its standard error even with -n when this
// is set, so that the reason can be shown where the print was asked for.
std::vector<std::string> EnvironmentFor(const std::string& name) {
    if (name != "lpr") return {};
    return {"LPR_SHOW_FAILURE=1"};
}

// The terminal that runs a command in a session of its own, or nullopt when it
// runs directly: VANTREL_TERMINAL names one (set and empty: none); without it,
// the desktop's terminal when there is a display. The name is one program; it
// is never split into words.
std::optional<std::string> SessionTerminal() {
    if (const char* terminal = std::getenv("VANTREL_TERMINAL")) {
        return *terminal != '\0' ? std::optional<std::string>(terminal) : std::nullopt;
    }
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return std::string("x-terminal-emulator");
    return std::nullopt;
}

// Runs the program with its standard error through a pipe, which passes it on
// to ours and keeps its last line.
int RunDirectly(const std::vector<std::string>& argv, bool outputToStderr, const std::vector<std::string>& environment,
                std::string& lastLine) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) pipeEnds[0] = pipeEnds[1] = -1;
    pid_t pid = 0;
    const int error = SpawnProgram(argv, outputToStderr, pid, pipeEnds[1], environment);
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
    if (pipeEnds[0] >= 0) {
        if (error == 0) lastLine = ReadKeepingLastLine(pipeEnds[0], STDERR_FILENO);
        close(pipeEnds[0]);
    }
    return error == 0 ? WaitForExit(pid) : -1;
}

}  // namespace

int SpawnProgram(const std::vector<std::string>& argv, bool outputToStderr, pid_t& pid, int errorTo,
                 const std::vector<std::string>& extraEnvironment) {
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const std::string& extra : extraEnvironment) {
            const std::size_t name = extra.find('=') + 1;
            replaced = replaced || std::strncmp(*entry, extra.c_str(), name) == 0;
        }
        if (!replaced) environment.push_back(*entry);
    }
    for (const std::string& extra : extraEnvironment) environment.push_back(const_cast<char*>(extra.c_str()));
    environment.push_back(nullptr);

    SpawnFileActions actions;
    if (outputToStderr) posix_spawn_file_actions_adddup2(actions.get(), STDERR_FILENO, STDOUT_FILENO);
    if (errorTo >= 0) posix_spawn_file_actions_adddup2(actions.get(), errorTo, STDERR_FILENO);
    // The program starts with no signals blocked, whatever the calling thread blocks.
    SpawnAttributes attributes;
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(attributes.get(), &noSignals);
    posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK);
    return posix_spawnp(&pid, arguments.front(), actions.get(), attributes.get(), arguments.data(), environment.data());
}

int WaitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int RunCommand(const CommandLine& command, CommandReport* report) {
    CritSecGate();
    CommandReport ignored;
    CommandReport& told = report != nullptr ? *report : ignored;
    told = CommandReport{};
    if (command.argv.empty() || command.argv.front().empty()) return -1;
    std::vector<std::string> argv = command.argv;
    argv.front() = ProgramToStart(argv.front());
    const std::vector<std::string> environment = EnvironmentFor(command.argv.front());
    if (!command.ownSession) return RunDirectly(argv, false, environment, told.lastLine);

    // The terminal gets a job file of ours, never the command's words; one
    // that cannot take it leaves the command to run directly.
    if (const std::optional<std::string> terminal = SessionTerminal()) {
        int status = -1;
        if (RunInTerminal(*terminal, argv, command.argv.front() == "lpr", status, told.lastLine)) return status;
        told.noTerminal = true;
    }
    return RunDirectly(argv, true, environment, told.lastLine);
}
