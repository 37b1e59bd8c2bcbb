// SPDX-License-Identifier: Apache-2.0
// lpr: sends one file, or standard input, as one print job to a queue on an LPD server.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lpd/data_file.h"
#include "lpd/job.h"
#include "lpd/server_text.h"
#include "lpr/options.h"

namespace {

// Messages begin with the name the program was run as.
std::string programName = "lpr";

std::string Destination(const LprOptions& options) {
    return "queue " + options.queue + " on " + options.server.ToText();
}

// Every message goes out escaped: it can carry a file name, a host name or a
// server's words, none of which may act on the terminal.
void Say(std::FILE* stream, const std::string& message) {
    std::fprintf(stream, "%s: %s\n", programName.c_str(), lpd::ShowableText(message).c_str());
}

// LPR_SHOW_FAILURE=1: -n keeps quiet but for the one line that says why lpr
// failed, for a program that runs lpr and shows the reason itself.
bool ShowFailureWhenQuiet() {
    const char* show = std::getenv("LPR_SHOW_FAILURE");
    return show != nullptr && std::string(show) == "1";
}

}  // namespace

int main(int argc, char** argv) {
    programName = lpd::ShowableText(LprProgramName(argc > 0 ? argv[0] : nullptr));
    LprOptions options;
    std::string error;
    if (!ParseLprOptions(argc, argv, options, error)) {
        if (!options.quiet) {
            Say(stderr, error);
            std::fputs(LprUsage(programName).c_str(), stderr);
        } else if (ShowFailureWhenQuiet()) {
            Say(stderr, error);
        }
        return 2;
    }
    if (options.help) {
        std::fputs(LprUsage(programName).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s (Vantrel) %s\n", programName.c_str(), VANTREL_VERSION);
        return 0;
    }
    lpd::Timeouts timeouts;
    if (!lpd::ReadTimeoutsFromEnvironment(timeouts, error)) {
        if (!options.quiet || ShowFailureWhenQuiet()) Say(stderr, error);
        return 2;
    }

    const std::string what = options.standard_input ? lpd::kStandardInputName : options.file;
    const std::string failed = "sending " + what + " to " + Destination(options) + " failed: ";
    lpd::JobReceipt receipt;
    lpd::Result result = lpd::SendPrintJob(
        options.server,
        {options.queue, options.file, options.unix_format, options.standard_input, options.copies, options.job_title},
        timeouts, receipt);
    if (!options.quiet) {
        for (const std::string& note : receipt.notes) Say(stderr, note);
    }
    if (options.quiet) {
        if (!result.ok() && ShowFailureWhenQuiet()) Say(stderr, failed + result.message);
        return result.ok() ? 0 : 1;
    }
    if (result.ok()) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", receipt.number);
        const char* format = receipt.unix_format ? ", UNIX format"
                             : receipt.not_text  ? ", as it is: not text, so not in UNIX format"
                                                 : "";
        Say(stdout, "sent " + what + " (" + std::to_string(receipt.bytes) + " bytes" + format + ") to " +
                        Destination(options) + " as job " + number + "; the server accepted it");
        return 0;
    }
    Say(stderr, failed + result.message);
    return 1;
}
