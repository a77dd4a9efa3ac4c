#include <gtest/gtest.h>

#include <string>

#include "platform/shell.h"

namespace {

// What may reach a terminal: printable text and whole UTF-8 characters as
// they are, every control character and every stray byte as \xNN.
TEST(Printable, EscapesControlsAndStrayBytesOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"bioabout\\index.html", "bioabout\\index.html"},
      {"red\x1b[31m", "red\\x1b[31m"},
      {std::string("nu\0l", 4), "nu\\x00l"},
      {"tab\tline\r\n\x7f", "tab\\x09line\\x0d\\x0a\\x7f"},
      {"J\xc3\xbcrgen \xe2\x82\xac \xf0\x9f\x8e\x82", "J\xc3\xbcrgen \xe2\x82\xac \xf0\x9f\x8e\x82"},
      {"csi\xc2\x9b"
       "2J",
       "csi\\xc2\\x9b2J"},  // C1 control written as UTF-8
      {"raw\x9b"
       "2J",
       "raw\\x9b2J"},                             // C1 control as a lone byte
      {"cut\xe2\x82", "cut\\xe2\\x82"},           // a character cut short
      {"over\xc0\xaf", "over\\xc0\\xaf"},         // overlong "/"
      {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"},  // a surrogate
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(quellix::Printable(in), out);
}

}  // namespace
