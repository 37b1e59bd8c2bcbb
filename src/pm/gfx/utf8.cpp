// SPDX-License-Identifier: Apache-2.0
// UTF-8 decoding that accepts only well-formed sequences, and the visible
// form of text for lists and fields.
#include "pm/gfx/utf8.h"

namespace pm::gfx {

namespace {

// Decodes UTF-8 one character at a time and builds the escaped form of text from that.
// NextCodePoint advances the caller's position by one byte for ASCII or a malformed byte and by
// two to four for a longer sequence. IsVisibleAsIs and VisibleText rely on that step: a byte of
// 0x80 or more that moved the position by just one was malformed. Both apply the same test, so
// they agree on what needs an escape.
constexpr char32_t kReplacement = 0xFFFD;

bool InRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // Length and the allowed range of the second byte, which rules out
    // overlong forms, surrogates and values past U+10FFFF.
    std::size_t length = 0;
    // The narrower limits apply to four lead bytes. E0 80 fails, for example, because E0 needs a
    // second byte of at least A0.
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (InRange(lead, 0xC2, 0xDF))
        length = 2;
    else if (lead == 0xE0)
        length = 3, secondLow = 0xA0;
    else if (lead == 0xED)
        length = 3, secondHigh = 0x9F;
    else if (InRange(lead, 0xE1, 0xEF))
        length = 3;
    else if (lead == 0xF0)
        length = 4, secondLow = 0x90;
    else if (InRange(lead, 0xF1, 0xF3))
        length = 4;
    else if (lead == 0xF4)
        length = 4, secondHigh = 0x8F;

    // The length test comes before the read of the second byte, which keeps a sequence cut off by
    // the end of text from being read past it.
    bool wellFormed = length != 0 && pos + length <= text.size() && InRange(byte(pos + 1), secondLow, secondHigh);
    for (std::size_t i = 2; wellFormed && i < length; ++i) wellFormed = InRange(byte(pos + i), 0x80, 0xBF);
    if (!wellFormed) {
        // One byte is consumed, so the following byte gets its own chance as a lead: E9 followed
        // by "t" gives U+00E9, then "t".
        ++pos;
        return lead >= 0xA0 ? lead : kReplacement;
    }
    // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82
    // AC starts as 0x02, becomes 0x82, then 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (byte(pos + i) & 0x3F);
    pos += length;
    return code;
}

namespace {

void AppendByteEscape(std::string& shown, unsigned char byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += kDigits[byte >> 4];
    shown += kDigits[byte & 0x0F];
}

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

bool IsVisibleAsIs(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const auto lead = static_cast<unsigned char>(text[start]);
        if (lead >= 0x20 && lead < 0x7F) {
            ++pos;
            continue;
        }
        const char32_t code = NextCodePoint(text, pos);
        // The byte count tells a malformed byte from a real U+FFFD in the text, which takes three
        // bytes and passes.
        if ((lead >= 0x80 && pos - start == 1) || IsControl(code)) return false;
    }
    return true;
}

std::string VisibleText(std::string_view text) {
    if (IsVisibleAsIs(text)) return std::string(text);
    std::string shown;
    shown.reserve(text.size() * 2);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t code = NextCodePoint(text, pos);
        const auto lead = static_cast<unsigned char>(text[start]);
        const bool stray = lead >= 0x80 && pos - start == 1;
        if (!stray && !IsControl(code)) {
            shown.append(text.substr(start, pos - start));
        } else if (code == '\n') {
            shown += "\\n";
        } else if (code == '\t') {
            shown += "\\t";
        } else if (code == '\r') {
            shown += "\\r";
        } else {
            // A control code can span two bytes: C2 85 decodes to U+0085 and shows as "\xC2\x85".
            for (std::size_t i = start; i < pos; ++i) AppendByteEscape(shown, static_cast<unsigned char>(text[i]));
        }
    }
    return shown;
}

}  // namespace pm::gfx
