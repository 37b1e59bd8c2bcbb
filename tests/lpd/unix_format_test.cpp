// Conversion to UNIX format, wherever the chunks of the file happen to split it.
#include <gtest/gtest.h>

#include "lpd/unix_format.h"

namespace {

std::string Convert(std::string_view first, std::string_view second) {
  lpd::UnixFormatConverter converter;
  std::string out;
  converter.Feed(first, out);
  converter.Feed(second, out);
  converter.Finish(out);
  return out;
}

TEST(UnixFormat, ConvertsTheSameAtEverySplit) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {Case{"one\r\ntwo\r\n", "one\ntwo\n"},
                        Case{"lone\rcarriage return\r", "lone\rcarriage return\r"},
                        Case{"\r\r\n\n", "\r\n\n"},
                        Case{"closing ctrl-z\r\n\x1a", "closing ctrl-z\n"},
                        Case{"only the last\x1a\x1a", "only the last\x1a"},
                        Case{"ctrl-z\x1a inside", "ctrl-z\x1a inside"},
                        Case{"ctrl-z before\x1a\r\n", "ctrl-z before\x1a\n"},
                        Case{"cr before ctrl-z\r\x1a", "cr before ctrl-z\r"},
                        Case{"\x1a", ""},
                        Case{std::string("nul\0\r\n", 6), std::string("nul\0\n", 5)}}) {
    for (std::size_t split = 0; split <= c.in.size(); ++split) {
      EXPECT_EQ(Convert(std::string_view(c.in).substr(0, split), std::string_view(c.in).substr(split)), c.out)
          << "input '" << c.in << "' split at " << split;
    }
  }
}

TEST(UnixFormat, CountsTheLineEndPairsItWillTake) {
  std::string text;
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
