// SPDX-License-Identifier: Apache-2.0
// The system profile: an INI text file of the layer's own that holds the
// desktop's settings, such as how long a program's logo stays, and what
// programs keep there of their own. Each user has one; under it lies the
// desktop's defaults file, installed with the program, so that a fresh user
// gets the desktop's settings and their own file only says where they differ.
#include "kernel/dos.h"
#include "kernel/path_names.h"
#include "kernel/program_files.h"
#include "pm/pm.h"
#include "pm/testing_hooks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Far more than the settings of a desktop. A larger file, or whatever is not
// a regular file (a FIFO that nobody writes, /dev/zero), counts as no profile:
// start-up does not wait for it or read it without end.
constexpr ULONG kProfileLimit = 64 * 1024;

// The text of the profile at `path`; empty when there is none that may be read.
std::string ReadProfileText(const std::string& path) {
    std::FILE* file = nullptr;
    if (path.empty() || DosOpenBoundedFile(path.c_str(), kProfileLimit, &file) != NO_ERROR) return {};
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    return text;
}

struct ProfileLine {
    std::string text;
    bool isSection = false;
    std::string name;  // of the section, or of the key
};

ProfileLine Parse(const std::string& raw) {
    ProfileLine parsed{raw};
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') return parsed;
    if (line.front() == '[' && line.back() == ']') {
        parsed.isSection = true;
        parsed.name = Trim(line.substr(1, line.size() - 2));
        return parsed;
    }
    size_t equals = line.find('=');
    if (equals != std::string::npos) parsed.name = Trim(line.substr(0, equals));
    return parsed;
}

std::vector<ProfileLine> ReadProfile(const std::string& path) {
    std::vector<ProfileLine> lines;
    std::istringstream file(ReadProfileText(path));
    std::string line;
    while (std::getline(file, line)) lines.push_back(Parse(line));
    return lines;
}

// The value of key in [application] of the file at `path`, or false when the
// file or key is missing.
bool FindProfileString(const std::string& path, const std::string& application, const std::string& key,
                       std::string& value) {
    bool inSection = false;
    for (const ProfileLine& line : ReadProfile(path)) {
        if (line.isSection) {
            inSection = line.name == application;
        } else if (inSection && !line.name.empty() && line.name == key) {
            value = Trim(line.text.substr(line.text.find('=') + 1));
            return true;
        }
    }
    return false;
}

// Strings keep every byte: a backslash, a control character and a blank at
// either end (which the reader trims) are written as \\ and \xHH.
std::string Escape(const std::string& value) {
    std::string escaped;
    for (size_t i = 0; i < value.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        bool atEnd = i == 0 || i + 1 == value.size();
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c < 0x20 || c == 0x7F || (c == ' ' && atEnd)) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            escaped += hex;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Any other backslash stays as it is, as a hand-written value meant it.
std::string Unescape(const std::string& value) {
    std::string plain;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') {
            plain += '\\';
            ++i;
        } else if (value[i] == '\\' && i + 3 < value.size() && value[i + 1] == 'x' && HexDigit(value[i + 2]) >= 0 &&
                   HexDigit(value[i + 3]) >= 0 && (HexDigit(value[i + 2]) | HexDigit(value[i + 3])) != 0) {
            plain += static_cast<char>(HexDigit(value[i + 2]) * 16 + HexDigit(value[i + 3]));
            i += 3;
        } else {
            plain += value[i];
        }
    }
    return plain;
}

// The profile's folder, made for the user alone where it is missing.
bool MakeFolderOf(const std::string& path) {
    size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) return true;
    for (size_t slash = path.find('/', 1); slash != std::string::npos && slash <= last;
         slash = path.find('/', slash + 1)) {
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool WriteProfile(const std::string& path, const std::vector<ProfileLine>& lines) {
    if (!MakeFolderOf(path)) return false;
    FileReplacement file;
    if (OpenReplacement(path.c_str(), &file) != NO_ERROR) return false;
    for (const ProfileLine& line : lines) {
        if (std::fputs(line.text.c_str(), file.stream) < 0 || std::fputc('\n', file.stream) == EOF) {
            DiscardReplacement(&file);
            return false;
        }
    }
    return CommitReplacement(&file) == NO_ERROR;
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

ULONG WinQueryProfileString(HAB, PCSZ pszAppName, PCSZ pszKeyName, PCSZ pszDefault, PSZ pszBuffer, ULONG cchBufferMax) {
    CritSecGate();
    if (!pszBuffer || cchBufferMax == 0) return 0;
    std::string value;
    if (!pszAppName || !pszKeyName ||
        (!FindProfileString(ProfilePath(), pszAppName, pszKeyName, value) &&
         !FindProfileString(DefaultsPath(), pszAppName, pszKeyName, value))) {
        value = pszDefault ? pszDefault : "";
    } else {
        value = Unescape(value);
    }
    value = value.substr(0, std::min<size_t>(std::strlen(value.c_str()), cchBufferMax - 1));
    std::memcpy(pszBuffer, value.c_str(), value.size() + 1);
    return static_cast<ULONG>(value.size());
}

BOOL WinWriteProfileString(HAB, PCSZ pszAppName, PCSZ pszKeyName, PCSZ pszString) {
    CritSecGate();
    const std::string path = ProfilePath();
    if (path.empty() || !pszAppName || !pszKeyName || !*pszKeyName) return FALSE;
    std::vector<ProfileLine> lines = ReadProfile(path);
    const std::string application = pszAppName, key = pszKeyName;
    const ProfileLine entry = Parse(key + "=" + (pszString ? Escape(pszString) : ""));
    // The key's line changes where it is; a new key goes after the last
    // setting of its section, a new section at the end.
    constexpr size_t NONE = static_cast<size_t>(-1);
    size_t section = NONE, keyLine = NONE, lastSetting = NONE;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isSection) {
            if (section != NONE) break;
            if (lines[i].name == application) section = lastSetting = i;
        } else if (section != NONE && !lines[i].name.empty()) {
            lastSetting = i;
            if (lines[i].name == key) {
                keyLine = i;
                break;
            }
        }
    }
    if (keyLine != NONE && pszString) {
        lines[keyLine] = entry;
    } else if (keyLine != NONE) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(keyLine));
    } else if (!pszString) {
        return TRUE;
    } else if (section != NONE) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastSetting + 1), entry);
    } else {
        lines.push_back(Parse("[" + application + "]"));
        lines.push_back(entry);
    }
    return WriteProfile(path, lines) ? TRUE : FALSE;
}
