// SPDX-License-Identifier: Apache-2.0
// Accelerator table 1: the main window's shortcuts for the File menu's
// everyday commands. The menu texts do not name them.
#include "resources/resource_ids.h"
#include "resources/resources_internal.h"

pm::AcceleratorTableResource MainAccelerators() {
    constexpr USHORT CTRL_LETTER = AF_CHAR | AF_CONTROL;
    return pm::AcceleratorTableResource{ID_MAINWINDOW,
                                        {
                                            {CTRL_LETTER, 'n', IDM_NEW},
                                            {CTRL_LETTER, 'o', IDM_OPEN},
                                            {CTRL_LETTER, 's', IDM_SAVE},
                                            {CTRL_LETTER, 'p', IDM_PRINT},
                                            {CTRL_LETTER, 'q', IDM_EXIT},
                                        }};
}
