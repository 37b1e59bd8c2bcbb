// SPDX-License-Identifier: Apache-2.0
// The print options of this run.
#include "print/print_options.h"

namespace {

PrintOptions current = {DEFAULT_COPIES, ""};

}  // namespace

PrintOptions* FetchPrintOptions() { return &current; }

BOOL AreDefaultPrintOptions(const PrintOptions& options) {
    return options.copies == DEFAULT_COPIES && options.szJobTitle[0] == '\0';
}
