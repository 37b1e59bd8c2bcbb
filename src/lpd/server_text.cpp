// SPDX-License-Identifier: Apache-2.0
// Cleaning text from a server.
#include "lpd/server_text.h"

namespace lpd {

// Makes bytes from a server fit to show, in two ways. TextLines drops control characters and
// splits at line feeds, and OneLine joins its result; ShowableText keeps everything but writes
// what could disturb a terminal as \xNN, using HiddenControlAt and Utf8SequenceAt to decide how
// many bytes belong together.
std::vector<std::string> TextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is emptied before the next line.
            line.clear();
            open = false;
            continue;
        }
        // Set before the filter, so a last line holding only control characters still counts, as
        // an empty line.
        open = true;
        auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f) continue;
        line.push_back(c);
    }
    if (open) lines.push_back(std::move(line));
    return lines;
}

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, 0 when there is none.
std::size_t Utf8SequenceAt(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    // Leads 0xc0 and 0xc1 could only start overlong forms, and those above 0xf4 code points past
    // U+10FFFF.
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((lead == 0xe0 && byte(1) < 0xa0) || (lead == 0xed && byte(1) > 0x9f) || (lead == 0xf0 && byte(1) < 0x90) ||
        (lead == 0xf4 && byte(1) > 0x8f))
        return 0;
    return length;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xf]);
    }
}

std::size_t HiddenControlAt(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t length = byte(0) >= 0x80 ? Utf8SequenceAt(text) : 0;
    // Only a lone byte 0x80 to 0x9f counts here; ASCII controls give 0 and are left to
    // ShowableText.
    if (length == 0) return byte(0) >= 0x80 && byte(0) <= 0x9f ? 1 : 0;
    if (length == 2 && byte(0) == 0xc2 && byte(1) <= 0x9f) return 2;
    if (length == 3 && byte(0) == 0xe2) {
        // U+202E, for example, is e2 80 ae, and U+2066 is e2 81 a6.
        const bool embedding_or_override = byte(1) == 0x80 && byte(2) >= 0xaa && byte(2) <= 0xae;
        const bool isolate = byte(1) == 0x81 && byte(2) >= 0xa6 && byte(2) <= 0xa9;
        if (embedding_or_override || isolate) return 3;
    }
    return 0;
}

std::string ShowableText(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7f) {
            shown.push_back(text[at++]);
            continue;
        }
        const std::size_t hidden = HiddenControlAt(text.substr(at));
        const std::size_t length = byte >= 0x80 ? Utf8SequenceAt(text.substr(at)) : 0;
        if (hidden > 0 || length == 0) {
            // A bad byte is escaped alone so that the next one is judged afresh: e2 41 becomes
            // \xe2 and then "A". A hidden control is escaped whole: c2 9b becomes \xc2\x9b.
            const std::size_t escaped = hidden > 0 ? hidden : 1;
            AppendEscaped(shown, text.substr(at, escaped));
            at += escaped;
            continue;
        }
        shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}

std::string OneLine(std::string_view text) {
    std::string joined;
    for (const std::string& line : TextLines(text)) {
        // Blank lines would otherwise add extra blanks: "a\n\nb" gives "a b".
        if (line.empty()) continue;
        if (!joined.empty()) joined.push_back(' ');
        joined += line;
    }
    return joined;
}

}  // namespace lpd
