// Copies into fixed arrays: what fits is copied with its NUL, what does not is refused and
// leaves the destination as it was.
#include "text/bounded_copy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace qx::text {
namespace {

TEST(CopyText, CopiesWhatFitsWithItsNulAndRefusesTheRest) {
  struct Case {
    std::string source;
    bool copied;
  };
  const Case cases[] = {
      {"", true},
      {"A:\\", true},
      {"1234567", true},    // seven bytes and the NUL: the whole array
      {"12345678", false},  // no room for the NUL
      {std::string(300, 'x'), false},
  };
  for (const Case& c : cases) {
    char dest[8] = "before";
    EXPECT_EQ(copy_text(dest, c.source), c.copied) << c.source;
    EXPECT_STREQ(dest, c.copied ? c.source.c_str() : "before") << c.source;

    std::array<char, 8> row{'o', 'l', 'd', '\0'};
    EXPECT_EQ(copy_text(row, c.source), c.copied) << c.source;
    EXPECT_STREQ(row.data(), c.copied ? c.source.c_str() : "old") << c.source;
  }
}

TEST(CopyText, AnArrayIntoOneAsLargeTakesItsTextUpToTheNul) {
  char path[16] = "A:\\DOC\\";
  char copy[16] = "xxxxxxxxxxxxxxx";
  copy_text(copy, path);
  EXPECT_STREQ(copy, "A:\\DOC\\");
  char mask[4] = {};
  copy_text(mask, "*.*");  // a literal of four bytes fits four
  EXPECT_STREQ(mask, "*.*");
}

}  // namespace
}  // namespace qx::text
