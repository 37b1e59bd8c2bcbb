// SPDX-License-Identifier: Apache-2.0
// A private directory for one test, removed with everything in it at the end,
// and small helpers for the files the tests send.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lpd_test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
// A file of `size` zero bytes that takes no disk space.
void MakeSparseFile(const std::string& path, std::uint64_t size);

}  // namespace lpd_test
