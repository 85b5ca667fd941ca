#include <gtest/gtest.h>

#include <string>

#include "panes/paths.hpp"

namespace qx {
namespace {

TEST(LastBackslash, SkipsTheTrailBytesOfTwoByteCharacters) {
  struct Case {
    std::string path;
    std::size_t expected;
  };
  const Case cases[] = {
      {"A:\\", 2},
      {"A:\\DOC\\", 6},
      {"A:\\DOC\\MEMO", 6},
      {"A:\\\x95\x5C", 2},  // a kanji whose trail byte is 0x5C
      {"A:\\\x95\x5C\\", 5},
      {"A:\\DOC\\\x95\x5C\x95\x5C", 6},
      {"A:\\\xB1\\", 4},   // half-width katakana are single bytes
      {"A:\\DOC\x81", 2},  // a lead byte at the end stays within the text
      {"A:DOC", std::string::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(last_backslash(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace qx
