// SPDX-License-Identifier: Apache-2.0
// Remembering the current configuration file between runs.
#include "config/remembered_file.h"

#include "app/state/app_state.h"

#include <cstring>

namespace {

constexpr CHAR CONFIGURATION_FILE_KEY[] = "ConfigurationFile";

}  // namespace

void RememberConfigurationFile(PCSZ path) {
    CHAR remembered[PATH_LENGTH + 1];
    QueryRememberedConfigurationFile(remembered);
    // A settings file that cannot be written costs only the next start's restore.
    if (std::strcmp(remembered, path) != 0) {
        WinWriteProfileString(AppState.hab, SETTINGS_APPLICATION, CONFIGURATION_FILE_KEY, path);
    }
}

void QueryRememberedConfigurationFile(CHAR (&path)[PATH_LENGTH + 1]) {
    WinQueryProfileString(AppState.hab, SETTINGS_APPLICATION, CONFIGURATION_FILE_KEY, "", path, sizeof path);
}
