// SPDX-License-Identifier: Apache-2.0
// What the lpr command line and the environment ask for.
#pragma once

#include <string>

#include "lpd/server_address.h"

struct LprOptions {
    bool quiet = false;           // -n
    bool unix_format = false;     // -f
    bool help = false;            // --help
    bool version = false;         // --version
    bool standard_input = false;  // "-", or no file with standard input redirected
    std::string queue;
    lpd::ServerAddress server;
    std::string file;
    int copies = 1;         // -#
    std::string job_title;  // -J; empty: the file's own name
};

// The name the program was run as (the last part of argv[0]): lpr when
// Vantrel runs it, vantrel-lpr on the command line.
std::string LprProgramName(const char* argv0);

// The usage text, for the program run as `name`.
std::string LprUsage(const std::string& name);

// Reads `lpr [-n] [-f] [-pQUEUE | -PQUEUE[@SERVER]] [-sSERVER | -HSERVER]
// [-#N] [-JTITLE] [FILE]` (option values also as the next argument; where the queue or the
// server is given twice, the last one counts) and fills in what the command
// line leaves out from PRINTER, LPD_SERVER and LPD_PORT. Returns false with
// the first problem in `error`; `quiet` is still set when -n was given.
bool ParseLprOptions(int argc, char** argv, LprOptions& options, std::string& error);
