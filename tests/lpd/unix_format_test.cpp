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

}  // namespace
