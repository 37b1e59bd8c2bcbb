// SPDX-License-Identifier: Apache-2.0
// Composing the path of a FileSpec: the directory, a separator unless the
// directory already ends with one, and the file name.
#pragma once

#include "config/config_blocks.h"

inline constexpr CHAR PATH_SEPARATOR = '/';
inline constexpr int PATH_LENGTH = DIRECTORY_LENGTH + 1 + FILE_NAME_LENGTH;

void ComposeFilePath(const FileSpec& fileSpec, CHAR (&path)[PATH_LENGTH + 1]);
