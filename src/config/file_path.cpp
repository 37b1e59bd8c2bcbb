// SPDX-License-Identifier: Apache-2.0
// Path composition shared by the configuration file and the print command.
#include "config/file_path.h"

#include <cstdio>
#include <cstring>

void ComposeFilePath(const FileSpec& fileSpec, CHAR (&path)[PATH_LENGTH + 1]) {
    size_t directoryLength = strnlen(fileSpec.szDirectory, DIRECTORY_LENGTH);
    bool endsWithSeparator = directoryLength > 0 && fileSpec.szDirectory[directoryLength - 1] == PATH_SEPARATOR;
    // Both "/cfg" and "/cfg/" with "a.ini" give "/cfg/a.ini", as the second makes this an empty
    // string. The longest path, 100 + 1 + 100 characters, just fits with its NUL.
    const CHAR separator[2] = {endsWithSeparator ? '\0' : PATH_SEPARATOR, '\0'};
    std::snprintf(path, sizeof path, "%.*s%s%.*s", static_cast<int>(directoryLength), fileSpec.szDirectory, separator,
                  FILE_NAME_LENGTH, fileSpec.szFileName);
}
