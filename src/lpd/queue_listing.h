// SPDX-License-Identifier: Apache-2.0
// Reading the jobs out of a queue listing. Servers word their listings each
// in their own way; the rows that name a job are recognised for LPRng and for
// BSD lpd, whose listings give every job's number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lpd {

struct ListedJob {
    std::string number;  // the job number as the server wrote it ("840", "002")
    std::string file;    // the file (or job) name the listing gives, "" when none
};

// The job that `rows[row]` names, or nothing for a heading, a status line, a
// file row of a long listing or anything else. The rows are a listing's lines,
// as the server sent them or with tabs turned into blanks:
//   LPRng:          "1      root@localhost+840      A   840 /tmp/a.txt     6 00:19:05"
//   BSD lpd short:  "1st    root       2    a.txt, b.txt              12 bytes"
//   BSD lpd long:   "root: 1st                    [job 002vm]"
//                   "        a.txt                 6 bytes -- Wed Dec 30 00:21:33 2026"
// A long BSD listing names the files on the rows below the job's own; they are
// joined with ", " as the short listing joins them.
std::optional<ListedJob> JobNamedBy(const std::vector<std::string>& rows, std::size_t row);

}  // namespace lpd
