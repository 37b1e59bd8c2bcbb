// SPDX-License-Identifier: Apache-2.0
// Conversion to UNIX format, wherever the chunks of the file happen to split it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lpd/unix_format.h"

namespace {

// Runs lpd::UnixFormatConverter over an input cut in two, in two ways. Convert carries one
// converter across both pieces, so what the first piece leaves undecided at its end is settled by
// the second. ConvertApartInPlace gives each piece its own converter, and the first learns just
// the byte that follows it. Both must give the fixed results of a table at each split of short
// inputs, and must agree with Expected, a plain byte-by-byte model, on long texts. The last test
// holds CountLineEndPairs against a simple search.
std::string Convert(std::string_view first, std::string_view second) {
    lpd::UnixFormatConverter converter;
    std::string out(first.size() + second.size() + 2 * lpd::kConversionSlack, '?');
    std::size_t written = converter.Feed(first, out.data());
    written += converter.Feed(second, out.data() + written);
    written += converter.Finish(out.data() + written);
    return out.substr(0, written);
}

// The same with the two parts converted apart, each within its own buffer,
// as the threads that share a file's reads convert them.
std::string ConvertApartInPlace(std::string_view first, std::string_view second) {
    // The part is laid kInPlaceLead bytes into the buffer that also takes the output from its
    // start, so the converter writes over bytes of its own input. Output that overtook the reading
    // would spoil bytes not yet converted and show up as a wrong result.
    auto in_place = [](std::string_view part, const std::optional<char>& next) {
        std::string buffer(lpd::kInPlaceLead + part.size() + lpd::kConversionSlack, '?');
        char* read = buffer.data() + lpd::kInPlaceLead;
        part.copy(read, part.size());
        lpd::UnixFormatConverter converter;
        std::size_t written = converter.Feed(std::string_view(read, part.size()), buffer.data());
        // The following byte decides what the end of this part means: a closing '\r' goes if '\n'
        // comes next, and a closing ctrl-z stays because the file goes on. Without a following
        // byte the part ends the file, and Finish drops that ctrl-z.
        written +=
            next ? converter.FinishBefore(*next, buffer.data() + written) : converter.Finish(buffer.data() + written);
        return buffer.substr(0, written);
    };
    // An empty second part has no front() to read, and the first part is then the end of the file.
    if (second.empty()) return in_place(first, std::nullopt);
    return in_place(first, second.front()) + in_place(second, std::nullopt);
}

TEST(UnixFormat, ConvertsTheSameAtEverySplit) {
    struct Case {
        std::string in, out;
    };
    // In "\r\r\n\n" the first '\r' is followed by another and stays, while the second stands
    // before '\n' and goes, which leaves "\r\n\n". The case with a nul gives its lengths, since a
    // bare literal would end at the nul.
    for (const Case& c :
         {Case{"one\r\ntwo\r\n", "one\ntwo\n"}, Case{"lone\rcarriage return\r", "lone\rcarriage return\r"},
          Case{"\r\r\n\n", "\r\n\n"}, Case{"closing ctrl-z\r\n\x1a", "closing ctrl-z\n"},
          Case{"only the last\x1a\x1a", "only the last\x1a"}, Case{"ctrl-z\x1a inside", "ctrl-z\x1a inside"},
          Case{"ctrl-z before\x1a\r\n", "ctrl-z before\x1a\n"}, Case{"cr before ctrl-z\r\x1a", "cr before ctrl-z\r"},
          Case{"\x1a", ""}, Case{std::string("nul\0\r\n", 6), std::string("nul\0\n", 5)}}) {
        // Runs up to and including the size, so both an empty first part and an empty second part
        // are tried.
        for (std::size_t split = 0; split <= c.in.size(); ++split) {
            std::string_view first = std::string_view(c.in).substr(0, split),
                             second = std::string_view(c.in).substr(split);
            EXPECT_EQ(Convert(first, second), c.out) << "input '" << c.in << "' split at " << split;
            EXPECT_EQ(ConvertApartInPlace(first, second), c.out) << "input '" << c.in << "' split apart at " << split;
        }
    }
}

// What the conversion must give, one byte at a time.
std::string Expected(std::string_view in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
        out += in[i];
    }
    // One ctrl-z at most is taken, and just at the very end: two closing ones leave one.
    if (!out.empty() && out.back() == '\x1a') out.pop_back();
    return out;
}

std::string Repeated(std::string_view part, std::size_t times) {
    std::string out;
    while (times-- > 0) out += part;
    return out;
}

// Long texts are looked at many bytes at a time: a pair, a lone carriage
// return or a run of them at every place of such a group, and dense texts.
TEST(UnixFormat, ConvertsLongTextsWhereverTheLineEndsFall) {
    std::vector<std::string> texts = {Repeated("\r\n", 200), Repeated("\r", 300), Repeated("\r\r\n", 100),
                                      Repeated("\n\r", 150) + "\x1a"};
    for (std::string_view mark : {"\r\n", "\r\n\r\n", "\r\r\n", "\r", "\n\r\n"}) {
        // The filler is 260 bytes in total wherever the mark stands, so the mark moves through
        // offsets 0 to 199 while the length stays the same.
        for (std::size_t place = 0; place < 200; ++place)
            texts.push_back(std::string(place, 'x') + std::string(mark) + std::string(260 - place, 'y') + "\r\n");
    }
    for (const std::string& text : texts) {
        // In the text of repeated "\r\n", splits 1 and 129 fall inside a pair and 64 falls between
        // two. The shortest text has 263 bytes, so each split lies within it.
        for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{64}, std::size_t{129}, text.size() / 2}) {
            std::string_view first = std::string_view(text).substr(0, split),
                             second = std::string_view(text).substr(split);
            EXPECT_EQ(Convert(first, second), Expected(text))
                << "input of " << text.size() << " bytes split at " << split;
            EXPECT_EQ(ConvertApartInPlace(first, second), Expected(text))
                << "input of " << text.size() << " bytes split apart at " << split;
        }
    }
}

TEST(UnixFormat, CountsTheLineEndPairsItWillTake) {
    std::string text;
    // Three rounds make 14 bytes with two pairs. A length of 64 takes four such groups, then
    // "line\r\n" and two letters: 4 * 2 + 1 = 9 pairs.
    for (int i = 0; i < 500; ++i) text += i % 3 == 0 ? "line\r\n" : i % 3 == 1 ? "lone\r" : "\r\r\n";
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                               std::size_t{200}, text.size()}) {
        std::string_view part = std::string_view(text).substr(0, length);
        std::size_t expected = 0;
        for (std::size_t at = 0; (at = part.find("\r\n", at)) != std::string_view::npos; at += 2) ++expected;
        EXPECT_EQ(lpd::CountLineEndPairs(part), expected) << length;
    }
}

}  // namespace
