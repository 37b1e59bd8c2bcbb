// SPDX-License-Identifier: Apache-2.0
// What one run leaves to the next: the configuration file last opened or
// saved, and with it the printer, the server, the file to print and the two
// options chosen while it was the current one, kept in the desktop settings.
// At start the file is opened again and the choices are restored, so that
// File > Print works at once; a file that cannot be opened is skipped with
// one line in the main window, never a box.
#pragma once

#include "pm/pm.h"

// `vantrel --no-restore`: this start begins empty. So does the setting
// [Vantrel] RestoreLastConfiguration=0.
void SkipRestoreAtStart();

// Once the main window is up, before the command line's file is taken.
void RestoreLastSession();

// After every command of the main window (and a dropped file): the choices of
// the remembered configuration, as they are now.
void RememberLastSession(USHORT command);

// What the start could not restore, for the main window to show; empty when
// nothing is to be said. It goes once the user opens, saves or starts anew.
PCSZ StartUpNote();
