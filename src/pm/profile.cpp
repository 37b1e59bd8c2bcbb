// SPDX-License-Identifier: Apache-2.0
// The system profile: an INI text file of the layer's own that holds the
// desktop's settings, such as how long a program's logo stays. Each user has
// one; under it lies the desktop's defaults file, installed with the program,
// so that a fresh user gets the desktop's settings and their own file only
// says where they differ.
#include "kernel/dos.h"
#include "kernel/path_names.h"
#include "kernel/program_files.h"
#include "pm/pm.h"
#include "pm/testing_hooks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* DEFAULTS_FILE = "system.ini";

std::mutex defaultsMutex;
std::optional<std::string> defaultsForTests;  // guarded by defaultsMutex

// $VANTREL_SYSTEM_PROFILE, else $XDG_CONFIG_HOME/vantrel/system.ini, else
// ~/.config/vantrel/system.ini.
std::string ProfilePath() {
    if (const char* path = std::getenv("VANTREL_SYSTEM_PROFILE"); path && *path) return path;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        return std::string(config) + "/vantrel/system.ini";
    }
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/vantrel/system.ini";
    return {};
}

// The desktop's defaults: system.ini among the program's data files (beside
// the help library: PREFIX/share/vantrel, or the build tree's bin); empty
// when there is none.
std::string DefaultsPath() {
    {
        std::lock_guard lock(defaultsMutex);
        if (defaultsForTests) return *defaultsForTests;
    }
    for (const std::string& dir : OwnDataDirectories()) {
        std::string path = JoinPath(dir, DEFAULTS_FILE);
        if (access(path.c_str(), R_OK) == 0) return path;
    }
    return {};
}

std::string Trim(const std::string& s) {
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The value of key in [application] of the file at `path`, or false when the
// file or key is missing.
bool FindProfileString(const std::string& path, const std::string& application, const std::string& key,
                       std::string& value) {
    if (path.empty()) return false;
    std::ifstream file(path);
    if (!file) return false;
    std::string line;
    bool inSection = false;
    while (std::getline(file, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            inSection = Trim(line.substr(1, line.size() - 2)) == application;
            continue;
        }
        size_t equals = line.find('=');
        if (inSection && equals != std::string::npos && Trim(line.substr(0, equals)) == key) {
            value = Trim(line.substr(equals + 1));
            return true;
        }
    }
    return false;
}

// The number that key holds in the file at `path`, as the profile holds it;
// anything but a number counts as missing.
std::optional<SHORT> FindProfileInt(const std::string& path, const std::string& application, const std::string& key) {
    std::string value;
    if (!FindProfileString(path, application, key, value)) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long number = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || errno == ERANGE || number < SHRT_MIN || number > USHRT_MAX) {
        return std::nullopt;
    }
    return static_cast<SHORT>(number);
}

}  // namespace

namespace pm {

void UseProfileDefaults(std::optional<std::string> path) {
    std::lock_guard lock(defaultsMutex);
    defaultsForTests = std::move(path);
}

}  // namespace pm

SHORT WinQueryProfileInt(HAB, PCSZ pszAppName, PCSZ pszKeyName, SHORT sDefault) {
    CritSecGate();
    if (!pszAppName || !pszKeyName) return sDefault;
    // The user's own value, else the desktop's, else the caller's.
    if (auto own = FindProfileInt(ProfilePath(), pszAppName, pszKeyName)) return *own;
    if (auto desktop = FindProfileInt(DefaultsPath(), pszAppName, pszKeyName)) return *desktop;
    return sDefault;
}
