#include "text/words.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace qx::text {
namespace {

using Words = std::vector<std::string_view>;

TEST(LineWords, SplitsAtBlanksAsCommandLinesAre) {
  const std::pair<std::string_view, Words> cases[] = {
      {"co  A:\\X.TXT  B:\\", {"co", "A:\\X.TXT", "B:\\"}},
      {"a\t\tb", {"a", "\tb"}},  // a TAB ends a word but is not skipped
      {" lead", {" lead"}},      // the first word begins at the first byte, whatever it is
      {"", {""}},
      {"x   ", {"x"}},
      {"\x95\x5C \x8E\xA6", {"\x95\x5C", "\x8E\xA6"}},  // Shift-JIS bytes belong to words
  };
  for (const auto& [line, words] : cases) EXPECT_EQ(line_words(line), words) << line;
}

}  // namespace
}  // namespace qx::text
