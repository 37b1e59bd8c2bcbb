// SPDX-License-Identifier: Apache-2.0
// lpr's options that shape the job itself: how many copies and its name.
#pragma once

#include <string>
#include <string_view>

// -# N: a whole number of copies, 1 to 99. False with the reason in `error`.
bool ParseCopies(std::string_view value, int& copies, std::string& error);

// -J TITLE: the job's name as the server lists it. A control character is
// refused (some servers lock up on one); a long title is cut to what the
// protocol allows, never inside a UTF-8 character.
bool ParseJobTitle(std::string_view value, std::string& title, std::string& error);
