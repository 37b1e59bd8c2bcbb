// SPDX-License-Identifier: Apache-2.0
// Sending one file as one print job (the receive-job exchange).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lpd/deadline.h"
#include "lpd/result.h"
#include "lpd/server_address.h"

namespace lpd {

struct PrintJob {
    std::string queue;
    std::string file_path;        // ignored when standard_input is set
    bool unix_format = false;     // convert a text file to UNIX format and ask for formatted printing
    bool standard_input = false;  // print what comes in on standard input
    int copies = 1;               // 1 to kMostCopies
    std::string job_name;         // the J line; empty: the file's own name
};

struct JobReceipt {
    int number = -1;           // the job number, once one was taken
    std::uint64_t bytes = 0;   // the size of the data file as sent
    bool unix_format = false;  // it went in UNIX format, as formatted text
    bool not_text = false;     // UNIX format was asked for, but the file is not text and went as it is
    // What the user should hear of that did not keep the job from going:
    // the job counter's folders passed over, and why.
    std::vector<std::string> notes;
};

// Sends the job: the receive-job request, the control file and the data file,
// each acknowledged by the server. Ok only when the server acknowledged all of
// it. `receipt` tells as much as was known when the exchange ended.
Result SendPrintJob(const ServerAddress& server, const PrintJob& job, const Timeouts& timeouts, JobReceipt& receipt);

// A queue name can go into a request when it is not empty and holds no blanks
// or control characters (a line feed would end the request early).
bool IsSendableQueueName(std::string_view queue);

}  // namespace lpd
