/*
 * Checks how the record of a DOS file search becomes a pane entry, with its name split at the dot
 * and a padded display name, and which records count as dot entries.
 */
#include "panes/entry.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qx {
namespace {

dos::FindRecord found(const char* name, std::uint8_t attr, std::uint32_t size = 0) {
  dos::FindRecord record;
  std::strcpy(record.name, name);
  record.attr = attr;
  record.size = size;
  record.date = 0x2A65;
  record.time = 0x6000;
  return record;
}

TEST(MakeEntry, SplitsTheNameAndPadsTheDisplayName) {
  struct Case {
    const char* found;
    const char* name;
    const char* ext;
    const char* display;
  };
  // A display name has 12 bytes, 8 for the name and 4 for the extension with its dot. The 0x5C in
  // the last case is a trail byte and stays part of the name.
  const Case cases[] = {
      {"README.TXT", "README", ".TXT", "README  .TXT"},
      {"DOS", "DOS", "", "DOS         "},
      {"ABCDEFGH.C", "ABCDEFGH", ".C", "ABCDEFGH.C  "},
      {"\x95\x5C.\x88\xA4", "\x95\x5C", ".\x88\xA4", "\x95\x5C      .\x88\xA4 "},
  };
  for (const Case& c : cases) {
    const FileEntry e = make_entry(found(c.found, 0x20, 5));
    EXPECT_STREQ(e.name, c.name);
    EXPECT_STREQ(e.ext, c.ext);
    EXPECT_STREQ(e.display_name, c.display);
    EXPECT_TRUE(entry_name_is(e, c.found));
  }
}

TEST(MakeEntry, DirectoriesHaveNoSizeAndNothingIsMarked) {
  const FileEntry dir = make_entry(found("SUB", 0x10, 4096));
  EXPECT_EQ(dir.size, 0u);
  // 0x60 goes in and 0x20 comes out: the 0x40 bit does not reach the entry.
  const FileEntry file = make_entry(found("A.TXT", 0x20 | 0x40, 7));
  EXPECT_EQ(file.attr, 0x20);
  EXPECT_EQ(file.size, 7u);
  EXPECT_EQ(file.date, 0x2A65);
  EXPECT_EQ(file.time, 0x6000);
}

TEST(MakeEntry, OnlyDotAndDotDotDirectoriesAreLeftOut) {
  EXPECT_TRUE(is_dot_entry(found(".", 0x10)));
  EXPECT_TRUE(is_dot_entry(found("..", 0x10)));
  EXPECT_FALSE(is_dot_entry(found(".", 0x20)));
  EXPECT_FALSE(is_dot_entry(found(".X", 0x10)));
}

}  // namespace
}  // namespace qx
