/*
 * Checks that the command is split at blanks, that archive, directory and member follow in that
 * order, and that too long a result is refused.
 */
#include "headers/extract_command.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

using Words = std::vector<std::string>;

TEST(ExtractCommandWords, AppendsArchiveTmpAndMember) {
  EXPECT_EQ(extract_command_words("LHA e /m", "A:\\ARC.LZH", "A:\\TMP\\", "README.DOC"),
            (Words{"LHA", "e", "/m", "A:\\ARC.LZH", "A:\\TMP\\", "README.DOC"}));
  std::string many;
  for (int i = 0; i < 23; ++i) many += "w ";
  // 23 words plus the three arguments make 26, still accepted.
  EXPECT_EQ(extract_command_words(many, "A", "B", "C")->size(), 26u);
  EXPECT_FALSE(extract_command_words(many + "w", "A", "B", "C"));  // 27 words: refused
}

}  // namespace
}  // namespace qx
