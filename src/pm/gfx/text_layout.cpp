// SPDX-License-Identifier: Apache-2.0
// Line breaking, fitting and mnemonic marks.
#include "pm/gfx/text_layout.h"

#include "pm/gfx/font.h"
#include "pm/gfx/utf8.h"

namespace pm::gfx {

namespace {

// Breaks text into lines and parses "~" labels, working on UTF-8 bytes but cutting at character
// boundaries. WrapText splits at "\n" and hands each paragraph to WrapParagraph, which adds words
// while the measured line fits and turns to FitText for a word too wide by itself. The overloads
// without a measure use the system font. CharacterEnd supplies the step from one character to the
// next for fitting and for labels alike.
MeasureText SystemFontMeasure() {
    return [](std::string_view text) { return Font::System().TextWidth(text); };
}

std::size_t CharacterEnd(std::string_view text, std::size_t pos) {
    NextCodePoint(text, pos);
    return pos;
}

// Lays out one paragraph (no "\n" inside) into lines.
void WrapParagraph(std::string_view paragraph, int width, const MeasureText& measure, std::vector<std::string>& lines) {
    std::string line;
    std::size_t pos = 0;
    while (pos < paragraph.size()) {
        const std::size_t wordStart = paragraph.find_first_not_of(' ', pos);
        // Leaving here drops the trailing blanks. A paragraph of nothing but blanks still yields
        // one empty line, from the push after the loop.
        if (wordStart == std::string_view::npos) break;  // blanks at the end
        const std::string_view blanks = paragraph.substr(pos, wordStart - pos);
        std::size_t wordEnd = paragraph.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
        std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
        pos = wordEnd;

        // At the start of the paragraph the blanks are its indent.
        std::string trial = line + std::string(blanks) + std::string(word);
        // The joined line is measured as a whole, blanks included, so no sum of word widths has to
        // match the font.
        if (measure(trial) <= width) {
            line = std::move(trial);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        // A moved-from string has an unspecified value, so it is cleared before reuse.
        line.clear();
        // The word alone on its lines, cut between characters where too long.
        while (measure(word) > width) {
            // With 8-pixel characters and width 20, "abcde" gives lines "ab" and "cd"; "e" stays
            // in line, where the next word may join it.
            std::size_t fit = FitText(word, width, measure);
            if (fit == 0) fit = CharacterEnd(word, 0);
            // A last character wider than the line ends up here; cutting it off would leave an
            // empty word and an extra line.
            if (fit == word.size()) break;
            lines.emplace_back(word.substr(0, fit));
            word.remove_prefix(fit);
        }
        line = std::string(word);
    }
    lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width) {
    return WrapText(text, width, SystemFontMeasure());
}

std::vector<std::string> WrapText(std::string_view text, int width, const MeasureText& measure) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        WrapParagraph(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), width,
                      measure, lines);
        if (end == std::string_view::npos) break;
        // For "a\n" start becomes 2, the text's size, where substr is still valid; the result is
        // "a" and an empty line.
        start = end + 1;
    }
    return lines;
}

std::size_t FitText(std::string_view text, int width) { return FitText(text, width, SystemFontMeasure()); }

std::size_t FitText(std::string_view text, int width, const MeasureText& measure) {
    std::size_t fit = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t next = CharacterEnd(text, pos);
        // Measures the whole prefix again for each character and stops at the first one too wide.
        // The result is 0 when even the first character does not fit.
        if (measure(text.substr(0, next)) > width) break;
        fit = pos = next;
    }
    return fit;
}

MnemonicLabel ParseMnemonic(std::string_view label) {
    MnemonicLabel parsed;
    bool marked = false;
    for (std::size_t pos = 0; pos < label.size();) {
        if (label[pos] == '~') {
            ++pos;
            if (pos < label.size() && !marked) {
                marked = true;
                const std::size_t next = CharacterEnd(label, pos);
                // The offsets count bytes of the text built so far, not of label: "Save ~As" gives
                // markBegin 5 and markEnd 6.
                parsed.markBegin = parsed.text.size();
                parsed.text.append(label.substr(pos, next - pos));
                parsed.markEnd = parsed.text.size();
                pos = next;
            }
            continue;
        }
        const std::size_t next = CharacterEnd(label, pos);
        parsed.text.append(label.substr(pos, next - pos));
        pos = next;
    }
    return parsed;
}

}  // namespace pm::gfx
