// SPDX-License-Identifier: Apache-2.0
// Finding the jobs in queue listings that real servers sent: LPRng's lpd and
// BSD lpd, each asked for the long and the short state of a queue holding jobs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lpd/queue_listing.h"
#include "lpd/server_text.h"

namespace {

struct Listing {
    const char* name;
    std::string answer;  // as the server sent it
    // The rows that name a job, by row: its number and file.
    std::map<std::size_t, lpd::ListedJob> jobs;
};

const Listing kListings[] = {
    {"LprngLong",
     "Printer: PRN1@localhost (printing disabled)\n"
     " Queue: 3 printable jobs\n"
     " Server: no server active\n"
     " Rank   Owner/ID               Pr/Class Job Files                 Size Time\n"
     "1      root@localhost+840           A   840 /tmp/queue-cap/a.txt     6 00:19:11\n"
     "2      root@localhost+861           A   861 /tmp/queue-cap/b file.tx 7 00:19:11\n"
     "3      ann@localhost+872            A   872 my job                  12 00:19:12\n",
     {{4, {"840", "/tmp/queue-cap/a.txt"}}, {5, {"861", "/tmp/queue-cap/b file.tx"}}, {6, {"872", "my job"}}}},
    {"LprngLongOneJob",
     "Printer: PRN1@localhost (printing disabled)\n"
     " Queue: 1 printable job\n"
     " Server: no server active\n"
     " Rank   Owner/ID               Pr/Class Job Files                 Size Time\n"
     "1      root@localhost+149           A   149 /tmp/queue-cap/b file.tx 7 00:20:00\n",
     {{4, {"149", "/tmp/queue-cap/b file.tx"}}}},
    {"LprngLongEmpty",
     "Printer: PRN1@localhost (printing disabled)\n"
     " Queue: no printable jobs in queue\n",
     {}},
    // LPRng's short state is a summary, with no job of its own.
    {"LprngShort", "PRN1@localhost 3 jobs (printing disabled)\n", {}},
    {"BsdLong",
     "\n"
     "\n"
     "root: 1st                                [job 002vm]\n"
     "\ta.txt                                   6 bytes -- Wed Dec 30 00:21:33 2026\n"
     "\ta.txt                                   6 bytes -- Wed Dec 30 00:21:33 2026\n"
     "\n"
     "root: 2nd                                [job 000vm]\n"
     "\ta.txt                                   6 bytes -- Wed Dec 30 00:21:33 2026\n"
     "\n"
     "nobody: 3rd                              [job 003vm]\n"
     "\t/tmp/queue-cap/a.txt                    6 bytes -- Wed Dec 30 00:21:33 2026\n"
     "\n"
     "root: 4th                                [job 001vm]\n"
     "\tb file.txt                              7 bytes -- Wed Dec 30 00:21:33 2026\n",
     {{2, {"002", "a.txt, a.txt"}},
      {6, {"000", "a.txt"}},
      {9, {"003", "/tmp/queue-cap/a.txt"}},
      {12, {"001", "b file.txt"}}}},
    {"BsdShort",
     "\n"
     "Rank   Owner      Job  Files                                 Total Size\n"
     "1st    root       2    a.txt, a.txt                          12 bytes\n"
     "2nd    root       0    a.txt                                 6 bytes\n"
     "3rd    nobody     3    /tmp/queue-cap/a.txt                  6 bytes\n"
     "4th    root       1    b file.txt                            7 bytes\n",
     {{2, {"2", "a.txt, a.txt"}}, {3, {"0", "a.txt"}}, {4, {"3", "/tmp/queue-cap/a.txt"}}, {5, {"1", "b file.txt"}}}},
    // Jobs sent by this project's lpr over the network: the job's host follows its number.
    {"BsdLongFromTheNetwork",
     "\n"
     "\n"
     "root: 1st                                [job 254localhost]\n"
     "\tb file.txt                              7 bytes -- Wed Dec 30 00:42:47 2026\n"
     "\n"
     "root: 2nd                                [job 253localhost]\n"
     "\ta.txt                                   6 bytes -- Wed Dec 30 00:42:47 2026\n",
     {{2, {"254", "b file.txt"}}, {5, {"253", "a.txt"}}}},
    {"BsdShortFromTheNetwork",
     "\n"
     "Rank   Owner      Job  Files                                 Total Size\n"
     "1st    root       254  b file.txt                            7 bytes\n",
     {{2, {"254", "b file.txt"}}}},
    {"BsdEmpty", "no entries\n", {}},
    {"BsdUnknownQueue", "vm: lpd: NOPE: unknown printer\n", {}},
};

// The rows as the query's dialog shows them: tabs turned into blanks.
std::vector<std::string> Shown(const std::vector<std::string>& lines) {
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        std::string row;
        for (char c : line) {
            if (c == '\t')
                row.append(8 - row.size() % 8, ' ');
            else
                row.push_back(c);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(QueueListing, EveryRowThatNamesAJobGivesItsNumberAndFileAndNoOtherRowDoes) {
    for (const Listing& listing : kListings) {
        std::vector<std::string> sent = lpd::TextLines(listing.answer);
        for (const std::vector<std::string>& rows : {sent, Shown(sent)}) {
            for (std::size_t row = 0; row < rows.size(); ++row) {
                SCOPED_TRACE(std::string(listing.name) + " row " + std::to_string(row) + ": [" + rows[row] + "]");
                std::optional<lpd::ListedJob> job = lpd::JobNamedBy(rows, row);
                auto expected = listing.jobs.find(row);
                ASSERT_EQ(job.has_value(), expected != listing.jobs.end());
                if (!job) continue;
                EXPECT_EQ(job->number, expected->second.number);
                EXPECT_EQ(job->file, expected->second.file);
            }
        }
    }
}

// The dialog drops empty lines: a long BSD listing's jobs follow one another
// with no blank row between them, and each keeps only its own files.
TEST(QueueListing, BsdLongJobsWithoutBlankRowsBetweenThem) {
    std::vector<std::string> rows = {"root: 1st                                [job 002vm]",
                                     "        a.txt                                   6 bytes -- Wed Dec 30 2026",
                                     "nobody: 2nd                              [job 003vm]",
                                     "        b c.txt                                 6 bytes -- Wed Dec 30 2026"};
    EXPECT_EQ(lpd::JobNamedBy(rows, 0)->file, "a.txt");
    EXPECT_EQ(lpd::JobNamedBy(rows, 2)->file, "b c.txt");
    EXPECT_FALSE(lpd::JobNamedBy(rows, 4));
}

}  // namespace
