// SPDX-License-Identifier: Apache-2.0
// Composing the control file and the names it carries.
#include "lpd/control_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "lpd/server_text.h"

namespace lpd {
namespace {

void AddLine(std::string& text, char command, std::string_view operand) {
    text.push_back(command);
    text.append(operand);
    text.push_back('\n');
}

}  // namespace

// The length of the UTF-8 sequence that `lead` begins; 1 for any other byte.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xf0 && lead < 0xf8) return 4;
    if (lead >= 0xe0) return lead < 0xf0 ? 3 : 1;
    if (lead >= 0xc0) return 2;
    return 1;
}

std::string CleanField(std::string_view text, std::size_t limit) {
    std::string clean;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7f) {
            ++at;
            continue;
        }
        // The field grows a character at a time, so a cut never goes through
        // one, nor through the escape that stands for a hidden control.
        std::string piece;
        if (const std::size_t hidden = HiddenControlAt(text.substr(at)); hidden > 0) {
            AppendEscaped(piece, text.substr(at, hidden));
            at += hidden;
        } else {
            std::size_t length = 1;
            while (length < SequenceLength(byte) && at + length < text.size() &&
                   (static_cast<unsigned char>(text[at + length]) & 0xc0) == 0x80)
                ++length;
            piece = text.substr(at, length);
            at += length;
        }
        if (clean.size() + piece.size() > limit) break;
        clean += piece;
    }
    return clean;
}

std::string ControlFileText(const ControlFile& control) {
    std::string text;
    AddLine(text, 'H', CleanField(control.host, kHostLimit));
    AddLine(text, 'P', CleanField(control.user, kUserLimit));
    AddLine(text, 'J', CleanField(control.job_name, kJobNameLimit));
    // BSD's and LPRng's lpq take an N line for the name of the file whose print
    // line comes before it.
    // A server prints a data file once per print line that names it.
    for (int copy = 0; copy < control.copies; ++copy)
        AddLine(text, control.formatted ? 'f' : 'l', control.data_file_name);
    AddLine(text, 'U', control.data_file_name);
    AddLine(text, 'N', CleanField(control.source_name, kSourceNameLimit));
    return text;
}

std::string LocalHostName() {
    // Room for the longest name the system allows and its NUL: a name that
    // does not fit is not given at all.
    char name[HOST_NAME_MAX + 1] = {};
    std::string host;
    if (gethostname(name, sizeof name) == 0) {
        for (const char* c = name; *c != '\0' && host.size() < kHostLimit; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '.') host.push_back(*c);
        }
    }
    return host.empty() ? "localhost" : host;
}

std::string LocalUserName() {
    std::string user;
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr)
        user = entry->pw_name;
    else if (const char* name = std::getenv("USER"); name != nullptr)
        user = name;
    user = CleanField(user, kUserLimit);
    return user.empty() ? std::to_string(geteuid()) : user;
}

}  // namespace lpd
