// SPDX-License-Identifier: Apache-2.0
// The lpr command line.
#include "lpr/options.h"

#include <cstdlib>
#include <string_view>

#include "lpd/data_file.h"
#include "lpd/job.h"
#include "lpr/job_options.h"

namespace {

// Turns the command line and the environment into one LprOptions. ParseLprOptions walks the
// arguments once, collecting the queue, the file and the server's text, then fills the gaps from
// the environment and parses the server address last, when its text and the default port are both
// known. A problem does not stop the walk: the first one is kept and later arguments are still
// read, so a -n after a bad option still counts.
constexpr const char* kUsageAfterName =
    " [-n] [-f] [-pQUEUE | -PQUEUE[@SERVER]] [-sSERVER | -HSERVER] [-#N] [-JTITLE] [FILE]\n"
    "Sends FILE as one print job to QUEUE on the LPD server SERVER; with FILE \"-\",\n"
    "or without FILE when standard input is a file or a pipe, what comes in on it.\n"
    "  -n        print no messages; the exit status tells how the job ended\n"
    "  -f        send the file in UNIX format: CR LF becomes LF, a closing Ctrl-Z is dropped\n"
    "            (a file that is not text, such as PDF, PostScript or PCL, goes as it is)\n"
    "  -pQUEUE   the queue (default: $PRINTER, else lp)\n"
    "  -PQUEUE[@SERVER]  the queue, and the server after an @\n"
    "  -sSERVER  the server as HOST, HOST:PORT or [ADDRESS]:PORT\n"
    "            (default: $LPD_SERVER, else localhost; port $LPD_PORT, else 515)\n"
    "  -HSERVER  the same as -s\n"
    "  -#N       print N copies (1 to 99)\n"
    "  -JTITLE   name the job TITLE (default: the file's name)\n"
    "  --help    show this text\n"
    "  --version show the version\n"
    "LPR_TIMEOUT=N sets every time limit to N seconds (1 to 86400).\n"
    "LPR_SHOW_FAILURE=1 makes -n still say why a job failed, on standard error.\n"
    "Exit status: 0 when the server accepted the whole job, 1 when it did not,\n"
    "2 when the command line is wrong.\n";

// -# and -J; `letter` is one of them.
void TakeJobOption(char letter, std::string_view value, LprOptions& options, std::string& problem) {
    // The parsers' return values are not needed: a failure leaves its reason in `problem`, which
    // the caller tests, and the option unchanged.
    if (letter == '#')
        ParseCopies(value, options.copies, problem);
    else
        ParseJobTitle(value, options.job_title, problem);
}

// A variable set to nothing counts as unset, so an empty PRINTER gives the fallback too.
std::string FromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

std::string LprProgramName(const char* argv0) {
    std::string_view path = argv0 != nullptr ? argv0 : "";
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole
    // name; "/usr/bin/lpr" gives "lpr".
    std::string_view name = path.substr(path.find_last_of('/') + 1);
    return name.empty() ? "lpr" : std::string(name);
}

std::string LprUsage(const std::string& name) { return "Usage: " + name + kUsageAfterName; }

bool ParseLprOptions(int argc, char** argv, LprOptions& options, std::string& error) {
    // Keeps the first problem only. `error` must be empty on entry, since the return value is read
    // from it.
    auto fail = [&error](std::string problem) {
        if (error.empty()) error = std::move(problem);
    };
    bool have_queue = false;
    bool have_server = false;
    bool have_file = false;
    std::string server_text;
    bool options_ended = false;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A lone "-" is too short for an option and so becomes the file, which later selects
        // standard input. After "--" even "-n" is a file name.
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            if (have_file) fail("only one file can be sent");
            options.file = std::string(arg);
            have_file = true;
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (arg == "--help") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        if (arg.starts_with("--")) {
            fail("unknown option " + std::string(arg));
            continue;
        }
        // Letters without a value can share an argument: -nfplp sets `quiet` and `unix_format`,
        // then takes "lp" as the queue.
        for (std::size_t j = 1; j < arg.size(); ++j) {
            char letter = arg[j];
            if (letter == 'n') {
                options.quiet = true;
            } else if (letter == 'f') {
                options.unix_format = true;
            } else if (letter == 'p' || letter == 'P' || letter == 's' || letter == 'H' || letter == '#' ||
                       letter == 'J') {
                std::string value;
                bool have_value = true;
                // The next argument serves only when nothing follows the letter, and is taken
                // whatever it begins with: in "-p -n" the "-n" is the queue's value, not an
                // option.
                if (j + 1 < arg.size())
                    value = std::string(arg.substr(j + 1));
                else if (i + 1 < argc)
                    value = argv[++i];
                else {
                    have_value = false;
                    fail(std::string("option -") + letter + " needs a value");
                }
                if (letter == 'P') {
                    // QUEUE@SERVER, split at the first @: a queue name holds none.
                    if (std::size_t at = value.find('@'); at != std::string::npos) {
                        // The server is copied out before `value` is cut: "lp@host:515" gives
                        // "host:515" here and leaves "lp" for the queue below. Without an @, a
                        // server given earlier stands.
                        server_text = value.substr(at + 1);
                        have_server = true;
                        if (server_text.empty()) fail("no server after the @ of -P " + value);
                        value.resize(at);
                    }
                }
                if (letter == '#' || letter == 'J') {
                    std::string problem;
                    if (have_value) TakeJobOption(letter, value, options, problem);
                    if (!problem.empty()) fail(problem);
                } else if (letter == 'p' || letter == 'P') {
                    options.queue = value;
                    // Set even for an empty value, so after -P@host neither PRINTER nor "lp" fills
                    // in the queue.
                    have_queue = true;
                } else {
                    server_text = value;
                    have_server = true;
                }
                // The value took the rest of the argument, so its characters must not be read as
                // option letters.
                break;
            } else {
                fail(std::string("unknown option -") + letter);
                break;
            }
        }
    }
    // Help and version need no queue or server, so a bad LPD_PORT cannot stop them; a problem
    // found in the arguments still does.
    if (options.help || options.version) return error.empty();

    options.standard_input = have_file ? options.file == "-" : lpd::StandardInputIsRedirected();
    if (!have_file && !options.standard_input) fail("no file given");
    if (!have_queue) options.queue = FromEnvironment("PRINTER", "lp");
    // Checked after the fallback, so a name from PRINTER meets the same test as one from the
    // command line.
    if (!lpd::IsSendableQueueName(options.queue)) fail("invalid queue name '" + options.queue + "'");

    if (!have_server) server_text = FromEnvironment("LPD_SERVER", "localhost");
    // Read and checked even when the server's text carries a port of its own.
    std::string port = FromEnvironment("LPD_PORT", lpd::kDefaultPort);
    if (!lpd::IsPortNumber(port)) fail("invalid LPD_PORT '" + port + "'");
    std::string reason;
    if (!lpd::ParseServerAddress(server_text, port, options.server, reason)) fail(reason);
    return error.empty();
}
