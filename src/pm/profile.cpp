// SPDX-License-Identifier: Apache-2.0
// The system profile: an INI text file of the layer's own that holds the
// desktop's settings, such as how long a program's logo stays.
#include "kernel/dos.h"
#include "pm/pm.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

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

std::string Trim(const std::string& s) {
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The value of key in [application], or false when the file or key is missing.
bool FindProfileString(const std::string& application, const std::string& key, std::string& value) {
    std::ifstream file(ProfilePath());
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

}  // namespace

SHORT WinQueryProfileInt(HAB, PCSZ pszAppName, PCSZ pszKeyName, SHORT sDefault) {
    CritSecGate();
    if (!pszAppName || !pszKeyName) return sDefault;
    std::string value;
    if (!FindProfileString(pszAppName, pszKeyName, value)) return sDefault;
    // A number as the profile holds it; anything else counts as missing.
    errno = 0;
    char* end = nullptr;
    long number = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || errno == ERANGE || number < SHRT_MIN || number > USHRT_MAX) {
        return sDefault;
    }
    return static_cast<SHORT>(number);
}
