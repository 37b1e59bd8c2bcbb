// SPDX-License-Identifier: Apache-2.0
// Vantrel: prints files on remote printers through their LPD servers.
#include "app/file_to_print.h"
#include "app/vantrel_main.h"
#include "kernel/dos.h"
#include "pm/resource.h"
#include "pm/sdl/sdl_driver.h"
#include "resources/vantrel_resources.h"

int main(int argc, char** argv) {
    const int exitCode = ReadCommandLine(argc, argv);
    if (exitCode != COMMAND_LINE_GOES_ON) return exitCode;
    pm::UseProgramResources(&VantrelResources());
    pm::LinkSdlDriver();
    // The process ends here whatever its workers do; they are not waited for.
    DosExit(EXIT_PROCESS, static_cast<USHORT>(VantrelMain()));
}
