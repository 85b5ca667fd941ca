/*
 * Checks what "ge" does to the entry under pane 0's cursor, and the tree measurement behind it. A
 * directory gets its tree size in the entry and in its header; a file gets its size, date and time
 * read again, and its header emptied or taken from the description file. The tests change the disk
 * after the fixture has listed it, put the cursor on a name, run the command and then look at
 * file_table, header_cache and the messages. Sizes depend on pane 0's cluster_size, which a test
 * sets before it measures.
 */
#include "fileops/refresh.hpp"

#include <sys/stat.h>

#include "fileops/tree.hpp"
#include "fileops_test.hpp"

namespace qx::test {
namespace {

class RefreshTest : public FileOpsTest {
 protected:
  RefreshTest() {
    fx.dir.write("FILE.TXT", "short");
    fx.dir.mkdir("EMPTY");
    fx.dir.write("ONE/A.TXT", "a");
    start();
  }
  // The name must already be in pane 0's listing, so an entry made after the constructor needs
  // start() first.
  void cursor_on(const std::string& name) {
    qx->pane[0].cursor = static_cast<std::int16_t>(index_of(0, name));
    ASSERT_GE(qx->pane[0].cursor, 0) << name;
  }
  std::uint64_t measured(const char* dir) {
    std::uint64_t bytes = 0;
    EXPECT_EQ(measure_tree(*qx, dir, bytes), TreeResult::done) << dir;
    return bytes;
  }
};

TEST_F(RefreshTest, ATreeOccupiesWholeClustersOfItsFilesAndEntries) {
  qx->pane[0].cluster_size = 1024;
  EXPECT_EQ(measured("A:\\EMPTY"), 1024u);  // "." and ".."
  // Three entries of 32 bytes ("." , ".." and A.TXT) fit one cluster, and the single byte of A.TXT
  // takes another.
  EXPECT_EQ(measured("A:\\ONE"), 2048u);
  fx.dir.write("ONE/SUB/B.TXT", std::string(1025, 'b'));
  // ONE's own entries, A.TXT, then SUB: one cluster for its entries and two for B.TXT, whose 1025
  // bytes are one too many for a single cluster.
  EXPECT_EQ(measured("A:\\ONE"), 1024u + 1024u + (1024u + 2048u));
}

TEST_F(RefreshTest, ADirectoryShowsItsTreeSizeAfterSixtyBytesOfItsHeader) {
  // 1,234,567 bytes: three entries of 32 bytes and a file of the rest, clusters of one byte.
  fx.dir.write("TREE/BIG.BIN", std::string(1234567 - 3 * 32, 'x'));
  start();
  qx->pane[0].cluster_size = 1;
  // Both panes list the same directory, so one index serves both; the mark has to survive the new
  // size.
  for (int pane = 0; pane < 2; ++pane) qx->file_table[pane][index_of(0, "TREE")].attr |= kMarkBit;
  cursor_on("TREE");
  EXPECT_EQ(run("ge"), Flow::next);
  const FileEntry& tree = entry(0, "TREE");
  // The entry holds thousands of bytes, rounded down: 1234567 / 1000 = 1234.
  EXPECT_EQ(tree.size, 1234u);
  EXPECT_EQ(tree.attr, dos::kDirectory | kMarkBit);
  EXPECT_EQ(std::string(qx->header_cache[qx->pane[0].cursor].data()),
            std::string(60, ' ') + "  1234k");
}

TEST_F(RefreshTest, ALongHeaderIsCutWithoutSplittingACharacterAndHugeTreesChangeUnit) {
  qx->pane[0].cluster_size = 1024;
  cursor_on("ONE");
  HeaderText& header = qx->header_cache[qx->pane[0].cursor];
  // The two bytes of the character lie at offsets 59 and 60, so a plain cut at 60 would keep only
  // its first half.
  const std::string text = std::string(59, 'h') + "\x88\x9F" + "more";  // a kanji across 60
  std::memcpy(header.data(), text.c_str(), text.size() + 1);
  EXPECT_EQ(run("ge"), Flow::next);
  // The halved character gives way to a blank, then comes the size in seven columns: 59 + 1 + 7 =
  // 67 bytes.
  EXPECT_EQ(std::string(header.data()), std::string(59, 'h') + "      2k");
  EXPECT_EQ(std::string(header.data()).size(), 67u);
  // A tree of more than 999999 kB in MB (a sparse file of 2 GiB).
  fs::resize_file(fx.dir.path() / "ONE/A.TXT", std::uint64_t{2} << 30);
  EXPECT_EQ(run("ge"), Flow::next);
  // 2147483648 bytes and one cluster for the entries make 2147484 kB, over the limit, so the
  // header shows MB while the entry below still counts kB.
  EXPECT_EQ(std::string(header.data()), std::string(59, 'h') + "   2147M");
  EXPECT_EQ(entry(0, "ONE").size, 2147484u);
}

TEST_F(RefreshTest, AChangedFileIsUpdatedInBothPanesOnTheSamePath) {
  ASSERT_TRUE(qx->same_path);
  cursor_on("FILE.TXT");
  const int i = qx->pane[0].cursor;
  qx->file_table[0][i].attr |= kMarkBit;
  std::strcpy(qx->header_cache[i].data(), "old header");
  fx.dir.write("FILE.TXT", "a longer text than before");
  // Set after the write, which would otherwise leave the current time on the file.
  set_time("A:\\FILE.TXT", stamp(2020, 5, 6, 7, 8));
  EXPECT_EQ(run("ge"), Flow::next);
  for (int pane = 0; pane < 2; ++pane) {
    const FileEntry& e = qx->file_table[pane][i];
    EXPECT_EQ(e.size, 25u) << pane;
    EXPECT_EQ(e.date, stamp(2020, 5, 6).date) << pane;
    EXPECT_EQ(e.time, stamp(2020, 5, 6, 7, 8).time) << pane;
    EXPECT_EQ(e.attr & kMarkBit, kMarkBit) << pane;
  }
  EXPECT_STREQ(qx->header_cache[i].data(), "");
  // The header scan is set back to this file, so that its emptied header is made again.
  EXPECT_EQ(qx->header_scan_index, i);
}

// After a program ran on a described file (an editor left without a change, or one that wrote
// it) its description stays: a description wins over extraction. A file the description file
// does not describe is extracted again.
TEST_F(RefreshTest, AFileOfTheDescriptionFileKeepsItsDescription) {
  fx.dir.write("OTHER.TXT", "other");
  fx.dir.write("DIR_HEAD.QX", "FILE    .TXThand-written\r\nDIR_HEAD.QX itself\r\n");
  struct Case {
    const char* what;
    const char* name;
    const char* mask;
    bool changed;
    std::string header;
  };
  // Descriptions are padded with blanks to the full 67 bytes: 12 + 55.
  const std::string described = "hand-written" + std::string(55, ' ');
  const Case cases[] = {
      {"unchanged", "FILE.TXT", "*.*", false, described},
      {"written again", "FILE.TXT", "*.*", true, described},
      {"under a mask", "FILE.TXT", "*.TXT", true, described},
      {"not described", "OTHER.TXT", "*.*", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Under "*.TXT" the description file itself is not listed, yet its descriptions must still be
    // found.
    std::strcpy(qx->pane[0].mask, c.mask);
    start();
    cursor_on(c.name);
    const int i = qx->pane[0].cursor;
    EXPECT_EQ(std::string(qx->header_cache[i].data()), c.header);
    // A stale text and a set retry bit show that "ge" itself puts the description back and clears
    // the bit.
    std::strcpy(qx->header_cache[i].data(), "stale");
    qx->header_retry.set(static_cast<std::size_t>(i));
    if (c.changed) fx.dir.write(c.name, "a new first line\n");
    EXPECT_EQ(run("ge"), Flow::next);
    EXPECT_EQ(std::string(qx->header_cache[i].data()), c.header);
    if (!c.header.empty()) {
      EXPECT_FALSE(qx->header_retry[static_cast<std::size_t>(i)]);  // nothing extracted over it
    }
  }
}

TEST_F(RefreshTest, AFileThatCannotBeOpenedKeepsItsEntryAndTheProgramGoesOn) {
  // A FIFO without a writer would block a plain open for reading; the command has to report an
  // error and return.
  ASSERT_EQ(mkfifo(fx.host("PIPE").c_str(), 0600), 0);
  start();
  cursor_on("PIPE");
  const FileEntry before = entry(0, "PIPE");
  EXPECT_EQ(run("ge"), Flow::next);
  EXPECT_TRUE(says(message(msg::kFmtOpenError, "A:\\PIPE")));
  EXPECT_EQ(entry(0, "PIPE").size, before.size);
  // Nothing at all in an empty pane, or for an entry that is gone.
  cursor_on("FILE.TXT");
  fs::remove(fx.dir.path() / "FILE.TXT");
  EXPECT_EQ(run("ge"), Flow::next);
  // The cursor still points at a filled slot of the table, so only the count tells that the pane
  // is empty.
  qx->pane[0].entry_count = 0;
  EXPECT_EQ(run("ge"), Flow::next);
}

TEST_F(RefreshTest, LinksAreCountedAsThemselvesAndNeverFollowed) {
  qx->pane[0].cluster_size = 1024;
  fx.dir.write("OUT/HUGE.BIN", std::string(50000, 'h'));
  fs::create_symlink(fx.dir.path() / "OUT", fx.dir.path() / "ONE/TOOUT");
  fs::create_symlink(fx.dir.path() / "OUT/HUGE.BIN", fx.dir.path() / "ONE/HUGE.BIN");
  // Following this link would lead back into ONE without end, and following either of the others
  // would add the 49 clusters of HUGE.BIN.
  fs::create_symlink(fx.dir.path() / "ONE", fx.dir.path() / "ONE/LOOP");
  EXPECT_EQ(measured("A:\\ONE"), 1024u + 1024u);  // A.TXT, and six entries of 32 bytes
}

TEST_F(RefreshTest, ATreeDeeperThanAPathCanReachLeavesTheEntry) {
  // Thirteen rounds of seven characters bring the path to 94.
  std::string deep = "ONE";
  while (deep.size() < 90) deep += "/DEEPER";
  fx.dir.mkdir(deep);
  cursor_on("ONE");
  EXPECT_EQ(run("ge"), Flow::next);
  EXPECT_TRUE(says(report(msg::kMsgCannotMeasure, dos::kPathNotFound))) << messages();
  // A failed measurement stores no partial sum.
  EXPECT_EQ(entry(0, "ONE").size, 0u);
  EXPECT_STREQ(qx->header_cache[qx->pane[0].cursor].data(), " ");
}

TEST_F(RefreshTest, ESCStopsAMeasurement) {
  for (int i = 0; i < 200; ++i) fx.dir.write("ONE/F" + std::to_string(i), "f");
  TickingClock ticking(300);
  rebuild_on(fx.dos, ticking);
  cursor_on("ONE");
  // The key waits before the command starts, so the measurement meets it on its way through the
  // tree.
  out.push_key(0x001B);
  // Unlike a tree that is too deep, a stop by the user also drops the rest of the command.
  EXPECT_EQ(run("ge"), Flow::drop_rest);
  EXPECT_TRUE(says(msg::kMsgStopped));
  EXPECT_EQ(request, PostCommand::cancelled);
  EXPECT_EQ(entry(0, "ONE").size, 0u);
}

}  // namespace
}  // namespace qx::test
