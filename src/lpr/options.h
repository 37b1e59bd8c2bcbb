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

extern const char kLprUsage[];

// Reads `lpr [-n] [-f] [-pQUEUE] [-sSERVER] [-#N] [-JTITLE] [FILE]` (option values also as the
// next argument) and fills in what the command line leaves out from PRINTER,
// LPD_SERVER and LPD_PORT. Returns false with the first problem in `error`;
// `quiet` is still set when -n was given.
bool ParseLprOptions(int argc, char** argv, LprOptions& options, std::string& error);
