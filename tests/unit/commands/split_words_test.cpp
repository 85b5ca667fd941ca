// split_words: words end at any byte of 0x20 or below, only blanks are skipped after them.
#include "commands/split_words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.hpp"

namespace qx::test {
namespace {

class SplitWords : public CommandBufferTest {
 protected:
  // The words of the last split, up to the first empty slot after word 0.
  std::vector<std::string> words() {
    std::vector<std::string> out{command_word(qx, 0)};
    for (int n = 1; n < kWordSlots && command_word(qx, n)[0] != '\0'; ++n) {
      out.push_back(command_word(qx, n));
    }
    return out;
  }
};

TEST_F(SplitWords, WordsOfALine) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"co  A:\\X.TXT  B:\\", {"co", "A:\\X.TXT", "B:\\"}},
      {"a\t\tb", {"a", "\tb"}},  // a TAB ends a word but is not skipped
      {"", {""}},                // an empty line is one empty word
      {" x  y", {" x", "y"}},    // the first word begins at the first byte, whatever it is
      {"a \tb", {"a", "\tb"}},
      {"di A:\\   ", {"di", "A:\\"}},
      {"mo \x95\\\x8E\x9A B:\\",
       {"mo", "\x95\\\x8E\x9A", "B:\\"}},  // Shift-JIS bytes are word bytes
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(split_words(qx, c.line.c_str())) << c.line;
    EXPECT_EQ(words(), c.words) << c.line;
    EXPECT_STREQ(command_word(qx, static_cast<int>(c.words.size())), "") << c.line;
  }
}

TEST_F(SplitWords, TwentySixWordsFitATwentySeventhIsRefused) {
  std::string line = "a";
  for (int n = 1; n < 26; ++n) line += " w";
  ASSERT_TRUE(split_words(qx, line.c_str()));
  EXPECT_STREQ(command_word(qx, 25), "w");
  EXPECT_STREQ(command_word(qx, 26), "");
  line += " w";
  EXPECT_FALSE(split_words(qx, line.c_str()));
  EXPECT_STREQ(command_word(qx, 0), "");  // the words are emptied, none is left half-split
}

TEST_F(SplitWords, A255ByteLineFitsTheWordBufferALongerOneIsRefused) {
  std::string line = "co " + std::string(252, 'x');
  ASSERT_TRUE(split_words(qx, line.c_str()));
  EXPECT_EQ(std::string(command_word(qx, 1)).size(), 252u);
  line += 'x';
  EXPECT_FALSE(split_words(qx, line.c_str()));
  EXPECT_STREQ(command_word(qx, 1), "");
}

TEST_F(SplitWords, WordsOutsideTheSlotsAreEmpty) {
  ASSERT_TRUE(split_words(qx, "up"));
  EXPECT_STREQ(command_word(qx, -1), "");
  EXPECT_STREQ(command_word(qx, kWordSlots), "");
}

}  // namespace
}  // namespace qx::test
