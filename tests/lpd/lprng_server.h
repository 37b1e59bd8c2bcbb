// SPDX-License-Identifier: Apache-2.0
// LPRng's lpd, run by a test on loopback in a private mount namespace: it runs
// from the Debian package unpacked into the build tree, never installed, and
// gets its own configuration directory, printcap and lock file there, so
// nothing on the machine changes. One queue, PRN1 unless told otherwise, with printing disabled, so that every
// job stays in the spool directory as it arrived. Start also moves the test
// into a network of its own, shared with lpd and the lpr it starts, so that
// lpd's port and loopback belong to this test alone; call it before the test
// starts any thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "temp_dir.h"

namespace lpd_test {

class LprngServer {
public:
    LprngServer() = default;
    explicit LprngServer(std::string queue) : queue_(std::move(queue)) {}
    ~LprngServer();
    LprngServer(const LprngServer&) = delete;
    LprngServer& operator=(const LprngServer&) = delete;

    // Starts lpd and waits until it listens. Returns false with `why_not` when
    // it cannot run here (not root, no LPRng, no namespaces): the test then skips.
    // Throws when lpd starts but does not come up.
    bool Start(std::string& why_not);

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    // The data file of job `number` once the server has filed the whole job.
    std::optional<std::string> WaitForDataFile(int number, std::chrono::seconds limit) const;
    // How lpd is to print that data file, as the job's control file asked
    // ('f' formatted text, 'l' as it is, ...), once the whole job is filed.
    std::optional<char> WaitForPrintFormat(int number, std::chrono::seconds limit) const;
    // The numbers of the jobs that lpd has filed whole, lowest first.
    std::vector<int> JobNumbers() const;
    // The data file of the first job that the server has filed whole, whatever its number.
    std::optional<std::string> WaitForAnyDataFile(std::chrono::seconds limit) const;
    // The number of data files in the spool.
    int DataFileCount() const;
    // What LPRng's own lpq -l says of the queue.
    std::string ListQueue() const;
    // What lpd wrote to its standard error.
    std::string Log() const;

private:
    void Stop();

    std::string queue_ = "PRN1";
    TempDir dir_;
    std::string spool_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace lpd_test
