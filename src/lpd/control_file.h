// SPDX-License-Identifier: Apache-2.0
// The control file of a print job: who sends it, what it is called, and how
// the server is to print its one data file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lpd {

// Longest texts a server must take in the fields.
inline constexpr std::size_t kHostLimit = 31;
inline constexpr std::size_t kUserLimit = 31;
inline constexpr std::size_t kJobNameLimit = 99;
inline constexpr std::size_t kSourceNameLimit = 131;
// Copies of a job: its data file's print line as many times.
inline constexpr int kMostCopies = 99;

struct ControlFile {
    std::string host;
    std::string user;
    std::string job_name;
    std::string source_name;
    std::string data_file_name;  // dfA<number><host>
    bool formatted = false;      // print as formatted text ('f') instead of as it is ('l')
    int copies = 1;              // 1 to kMostCopies
};

// The text of the control file, each field without control characters and
// within its limit.
std::string ControlFileText(const ControlFile& control);

// `text` without C0 control characters and DEL, with C1 controls and
// bidirectional overrides (server_text.h's HiddenControlAt) written \xNN, cut
// to at most `limit` bytes without splitting a UTF-8 character or an escape.
// Control characters in a job name are known to lock up some print servers,
// and a server's listing of the queue shows these fields to its users.
std::string CleanField(std::string_view text, std::size_t limit);

// This machine's name as it goes into the job's file names and the H line:
// letters, digits, '-' and '.' only, at most kHostLimit characters.
std::string LocalHostName();

// The name of the user running the program, for the P line.
std::string LocalUserName();

}  // namespace lpd
