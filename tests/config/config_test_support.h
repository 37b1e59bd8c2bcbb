// SPDX-License-Identifier: Apache-2.0
// Files for the configuration tests: a temporary directory, files written
// and read as the program masks them, and filling the blocks.
#pragma once

#include "config/config_blocks.h"
#include "config/config_mask.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace configtest {

// Owns one fresh directory for the life of the object: the constructor makes it and the destructor
// removes it with everything in it.
class TempDirectory {
public:
    TempDirectory() {
        // mkdtemp writes the final name over the X's in place, so the pattern must be a writable
        // string, and path is taken from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-config-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
        path = pattern;
    }
    ~TempDirectory() {
        // With an error code passed in, remove_all reports a failure there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would hold the same path, and the first of the two to go would delete the directory
    // under the other.
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string File(const std::string& name) const { return path + "/" + name; }
    // The names in the directory.
    std::vector<std::string> Names() const { return NamesIn(path); }
    // Static, so that a test can list a folder that has no object of its own. It does not descend
    // into subfolders, and the order of the names is unspecified.
    static std::vector<std::string> NamesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        return names;
    }
    std::string path;
};

// Masking is its own inverse, character by character, so UnmaskedLines calls this same function to
// get the plain text back.
inline std::string Mask(const std::string& text) {
    std::string masked = text;
    for (char& c : masked) c = MaskConfigChar(c);
    return masked;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are handed over
    // before the caller goes on. Earlier content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each line masked and followed by the line end.
inline std::string MaskedFile(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
    std::string bytes;
    // The line end is added after masking and so stays plain; UnmaskedLines relies on that to find
    // it.
    for (const std::string& line : lines) bytes += Mask(line) + lineEnd;
    return bytes;
}

// The file's lines, unmasked; every line must end with CR LF.
inline std::vector<std::string> UnmaskedLines(const std::string& path) {
    std::string bytes = ReadBytes(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        // The search runs over the bytes still masked. With lines of 2 and 3 characters, the ends
        // are found at 2 and 7, and start moves 0, 4, 9, which is the size.
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF at byte " << start;
            // The lines read so far are still returned, beside the recorded failure.
            break;
        }
        std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a line end inside a masked line";
        lines.push_back(Mask(line));
        start = end + 2;
    }
    return lines;
}

// Each part is cut to its field and always terminated; sizeof gives the field's size because both
// are arrays.
inline void SetFileSpec(FileSpec* fileSpec, const std::string& directory, const std::string& name) {
    std::snprintf(fileSpec->szDirectory, sizeof fileSpec->szDirectory, "%s", directory.c_str());
    std::snprintf(fileSpec->szFileName, sizeof fileSpec->szFileName, "%s", name.c_str());
}

// Text longer than the slot is cut to fit. An empty text leaves the slot unused in the eyes of
// UsedEntries.
inline void PutEntry(NameTable& table, int slot, const std::string& text) {
    std::snprintf(table.Entry[slot], sizeof table.Entry[slot], "%s", text.c_str());
}

// The used slots of a table, as slot and text.
inline std::vector<std::pair<int, std::string>> UsedEntries(const NameTable& table) {
    std::vector<std::pair<int, std::string>> used;
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        // The first character alone decides whether a slot is used. Gaps stay visible: with slots
        // 0 and 5 filled, the result holds the numbers 0 and 5.
        if (table.Entry[slot][0] != '\0') used.emplace_back(slot, table.Entry[slot]);
    }
    return used;
}

inline bool IsAllZero(const void* block, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

}  // namespace configtest
