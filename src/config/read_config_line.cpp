// SPDX-License-Identifier: Apache-2.0
// Reading one masked line of the configuration file.
#include "config/config_file.h"

#include "config/config_mask.h"

ConfigLineRead ReadConfigLine(CHAR (&buffer)[CONFIG_LINE_BUFFER], std::FILE* file) {
    // Up to one more character than a line may hold is kept, so that a CR
    // before the LF still fits; anything beyond is read and dropped.
    int kept = 0;
    bool overlong = false;
    int c = std::fgetc(file);
    if (c == EOF) return CONFIG_LINE_NONE;
    while (c != EOF && c != '\n') {
        if (kept < CONFIG_LINE_LENGTH + 1) {
            buffer[kept++] = static_cast<CHAR>(c);
        } else {
            overlong = true;
        }
        c = std::fgetc(file);
    }
    if (c == '\n' && !overlong && kept > 0 && buffer[kept - 1] == '\r') --kept;
    if (kept > CONFIG_LINE_LENGTH) {
        overlong = true;
        kept = CONFIG_LINE_LENGTH;
    }
    // A character that the writer would refuse (a NUL, or a raw NUL, CR or 26
    // in the file) makes the line unfit: taken in, it would make every later
    // save of the configuration fail.
    bool unwritable = false;
    for (int i = 0; i < kept; ++i) {
        buffer[i] = MaskConfigChar(buffer[i]);
        if (buffer[i] == '\0' || !IsStorableConfigChar(buffer[i])) unwritable = true;
    }
    buffer[kept] = '\0';
    return overlong || unwritable ? CONFIG_LINE_UNFIT : CONFIG_LINE_WHOLE;
}
