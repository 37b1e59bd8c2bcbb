// Path composition shared by the configuration file and the print command.
#include "config/file_path.h"

#include <cstdio>
#include <cstring>

void ComposeFilePath(const FileSpec& spec, CHAR (&path)[PATH_LENGTH + 1]) {
    size_t directoryLength = strnlen(spec.szDirectory, DIRECTORY_LENGTH);
    bool endsWithSeparator = directoryLength > 0 && spec.szDirectory[directoryLength - 1] == PATH_SEPARATOR;
    const CHAR separator[2] = {endsWithSeparator ? '\0' : PATH_SEPARATOR, '\0'};
    std::snprintf(path, sizeof path, "%.*s%s%.*s", static_cast<int>(directoryLength), spec.szDirectory, separator,
                  FILE_NAME_LENGTH, spec.szFileName);
}
