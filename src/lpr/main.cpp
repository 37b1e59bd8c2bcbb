// lpr: sends one file as one print job to a queue on an LPD server.
#include <cstdio>
#include <string>

#include "lpd/job.h"
#include "lpr/options.h"

namespace {

std::string Destination(const LprOptions& options) {
  return "queue " + options.queue + " on " + options.server.ToText();
}

}  // namespace

int main(int argc, char** argv) {
  LprOptions options;
  std::string error;
  if (!ParseLprOptions(argc, argv, options, error)) {
    if (!options.quiet) std::fprintf(stderr, "lpr: %s\n%s", error.c_str(), kLprUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kLprUsage, stdout);
    return 0;
  }

  lpd::JobReceipt receipt;
  lpd::Result result = lpd::SendPrintJob(options.server, {options.queue, options.file, options.unix_format},
                                         lpd::TimeoutsFromEnvironment(), receipt);
  if (options.quiet) return result.ok() ? 0 : 1;
  if (result.ok()) {
    std::printf("lpr: sent %s (%llu bytes%s) to %s as job %03d; the server accepted it\n", options.file.c_str(),
                static_cast<unsigned long long>(receipt.bytes), options.unix_format ? ", UNIX format" : "",
                Destination(options).c_str(), receipt.number);
    return 0;
  }
  std::fprintf(stderr, "lpr: sending %s to %s failed: %s\n", options.file.c_str(), Destination(options).c_str(),
               result.message.c_str());
  return 1;
}
