// SPDX-License-Identifier: Apache-2.0
// Helpers of the kernel tests: a temporary directory tree that cleans itself
// up, and the record that the argv_echo helper writes.
#pragma once

#include "support/argument_record.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-kernel-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
        root_ = std::filesystem::canonical(pattern).string();
    }
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

    // Makes the directory and its parents; returns its path.
    std::string Directory(const std::string& relative) const {
        std::filesystem::create_directories(Path(relative));
        return Path(relative);
    }
    // Makes a file with the text and the permission bits; returns its path.
    std::string File(const std::string& relative, const std::string& text = "", mode_t mode = 0644) const {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        std::ofstream(Path(relative), std::ios::binary) << text;
        chmod(Path(relative).c_str(), mode);
        return Path(relative);
    }

private:
    std::string root_;
};

// What argv_echo wrote: its executable first, then its arguments.
inline std::vector<std::string> ReadEchoRecord(const std::string& file) { return ReadArgumentRecord(file); }

inline std::string WorkingDirectory() {
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string();
}
