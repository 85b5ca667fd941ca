/*
 * Checks the order of a file table under each sort mode and how arriving entries find their place
 * in it. The first test asks comes_after about one stored and one added entry at a time, including
 * ties and group boundaries. The others feed whole arrival lists through order_of, which calls
 * insertion_index once per entry and inserts there, so they see how single decisions add up to a
 * final order.
 */
#include "panes/sort.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qx {
namespace {

FileEntry entry(const char* name, const char* ext, std::uint8_t attr = 0x20, std::uint16_t date = 0,
                std::uint16_t time = 0, std::uint32_t size = 0) {
  // strcpy checks no length, so a name or extension passed here must fit its array together with
  // the terminating zero.
  FileEntry e;
  e.attr = attr;
  std::strcpy(e.name, name);
  std::strcpy(e.ext, ext);
  e.date = date;
  e.time = time;
  e.size = size;
  return e;
}

TEST(ComesAfter, EachOrderIncludesEquality) {
  struct Case {
    std::int16_t mode;
    FileEntry stored, added;
    // True when the stored entry belongs behind the added one, so the added one goes in ahead of
    // it.
    bool after;
  };
  // Mode 1 compares name then extension, 2 extension then name, 3 puts the newest first, 4 the
  // oldest, 5 the largest, 6 the smallest. A full tie gives true in each of them.
  const Case cases[] = {
      {1, entry("B", ""), entry("A", ""), true},
      {1, entry("A", ""), entry("B", ""), false},
      {1, entry("AB", ""), entry("ABC", ""), false},  // the shorter name first
      {1, entry("A", ".TXT"), entry("A", ""), true},  // an empty extension first
      {1, entry("A", ".TXT"), entry("A", ".TXT"), true},
      {1, entry("\x88\xA4", ""), entry("Z", ""), true},  // bytes compare unsigned
      {2, entry("A", ".C"), entry("B", ".B"), true},
      {2, entry("B", ".B"), entry("A", ".B"), true},
      {2, entry("A", ".B"), entry("B", ".B"), false},
      {3, entry("A", "", 0x20, 100, 5), entry("B", "", 0x20, 100, 5), true},
      {3, entry("A", "", 0x20, 100, 6), entry("B", "", 0x20, 100, 5), false},
      {3, entry("A", "", 0x20, 99, 9), entry("B", "", 0x20, 100, 0), true},
      {4, entry("A", "", 0x20, 100, 5), entry("B", "", 0x20, 100, 5), true},
      {4, entry("A", "", 0x20, 100, 4), entry("B", "", 0x20, 100, 5), false},
      {4, entry("A", "", 0x20, 0xFE00, 0), entry("B", "", 0x20, 0x0100, 0), true},  // unsigned
      {5, entry("A", "", 0x20, 0, 0, 7), entry("B", "", 0x20, 0, 0, 7), true},
      {5, entry("A", "", 0x20, 0, 0, 8), entry("B", "", 0x20, 0, 0, 7), false},
      {6, entry("A", "", 0x20, 0, 0, 7), entry("B", "", 0x20, 0, 0, 7), true},
      {6, entry("A", "", 0x20, 0, 0, 0xFFFFFFFF), entry("B", "", 0x20, 0, 0, 1), true},
      // Groups before keys: directories, labels, system files, the rest.
      {1, entry("AAA", ".TXT", 0x20), entry("ZZZ", "", 0x10), true},
      {1, entry("ZZZ", "", 0x10), entry("AAA", ".TXT", 0x20), false},
      {1, entry("A", "", 0x26), entry("Z", "", 0x08), true},   // hidden system after the label
      {1, entry("A", "", 0x21), entry("Z", "", 0x06), true},   // read-only after hidden system
      {1, entry("Z", "", 0x22), entry("A", "", 0x20), true},   // hidden alone is no group
      {5, entry("A", "", 0x16), entry("B", "", 0x10), false},  // a system directory first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(comes_after(static_cast<SortMode>(c.mode), c.stored, c.added), c.after)
        << "mode " << c.mode << " " << c.stored.name << c.stored.ext << " vs " << c.added.name
        << c.added.ext;
  }
}

std::string order_of(int mode, const std::vector<FileEntry>& arrivals) {
  // The table has its final size from the start, with n counting the filled slots. Each insert at
  // j <= n pushes one unused slot off the end, which pop_back drops, so no arrival is lost.
  std::vector<FileEntry> table(arrivals.size());
  int n = 0;
  for (const FileEntry& e : arrivals) {
    const int j = insertion_index(static_cast<SortMode>(mode), table.data(), n, e);
    table.insert(table.begin() + j, e);
    table.pop_back();
    ++n;
  }
  std::string names;
  for (const FileEntry& e : table) names += std::string(e.name) + " ";
  return names;
}

TEST(InsertionIndex, ModeZeroAndUnknownModesKeepArrivalOrder) {
  const std::vector<FileEntry> arrivals = {entry("B", ""), entry("D", "", 0x10), entry("A", "")};
  EXPECT_EQ(order_of(0, arrivals), "B D A ");
  EXPECT_EQ(order_of(7, arrivals), "B D A ");
  EXPECT_EQ(order_of(-1, arrivals), "B D A ");
  // Mode 1 moves D ahead of B because it is a directory, then A lands between them: behind the
  // directory group, before B by name.
  EXPECT_EQ(order_of(1, arrivals), "D A B ");
}

// A tie counts as "after", so B goes in ahead of A, then C ahead of both.
TEST(InsertionIndex, EqualKeysEndInReverseArrivalOrder) {
  const std::vector<FileEntry> arrivals = {entry("A", "", 0x20, 5, 5, 10),
                                           entry("B", "", 0x20, 5, 5, 10),
                                           entry("C", "", 0x20, 5, 5, 10)};
  for (int mode = 3; mode <= 6; ++mode) EXPECT_EQ(order_of(mode, arrivals), "C B A ");
}

}  // namespace
}  // namespace qx
