/*
 * Drives the pane path functions on two real drives, with B: mapped to a directory inside A:.
 * Tests place a pane with start_at, change its directory with go, and compare path, entries and
 * cursor in the shared program state. Pane 0 is the current pane when a test begins, so its moves
 * also set header_scan_index, while moves of pane 1 must not. Later steps build on the state that
 * earlier ones left, so the order of calls within a test matters.
 */
#include "panes/paths.hpp"

#include <filesystem>

#include "core/messages.hpp"
#include "pane_test.hpp"
#include "panes/marks.hpp"
#include "panes/reader.hpp"

namespace qx::test {
namespace {

class PathsTest : public PaneTest {
 protected:
  // The rebuild comes before change_dir because it defines B:. Making SUB the current directory of
  // B: is what sends the bare targets "b" and "B:" to B:\SUB\, while "b:\" still means the root.
  PathsTest() {
    fx.dir.mkdir("DOC/MEMO");
    fx.dir.write("DOC/A.TXT", "a");
    fx.dir.write("DOC/README.TXT", "r");
    fx.dir.mkdir("BDRIVE/SUB");
    fx.dir.write("BDRIVE/SUB/X.TXT", "x");
    fx.rebuild({{"QX_DRIVES", "A=" + fx.host("") + ";B=" + fx.host("BDRIVE")}});
    // EXPECT_EQ, because a constructor cannot use the ASSERT macros, which return from the
    // function.
    EXPECT_EQ(fx.dos.change_dir("B:\\SUB"), dos::kOk);
    update_current_dir(*qx);
  }

  // set_pane_dir on a copy of `target` (nullptr: none).
  void go(int pane, const char* target) {
    if (target == nullptr) return set_pane_dir(*qx, pane, nullptr);
    // set_pane_dir takes a writable char*, so literals are copied first. Null branches off above
    // because a std::string cannot be built from it.
    std::string text(target);
    set_pane_dir(*qx, pane, text.data());
  }
  // Sets the path directly instead of through set_pane_dir, so the starting point does not depend
  // on the function under test.
  void start_at(int pane, const char* path) {
    std::strcpy(qx->pane[pane].path, path);
    read_pane(*qx, pane);
  }
  std::string cursor_name(int pane) const {
    const FileEntry& e = qx->file_table[pane][qx->pane[pane].cursor];
    return std::string(e.name) + e.ext;
  }
};

TEST_F(PathsTest, EachFormOfTarget) {
  // 7 + 80 + 1 = 88 bytes. The string must outlive the table, which stores only its pointer.
  const std::string deep = "A:\\DOC\\" + std::string(80, 'X') + "\\";
  struct Case {
    const char* from;
    const char* target;
    const char* path;    // nullptr: nothing changes
    const char* cursor;  // the entry under the cursor afterwards
  };
  const Case cases[] = {
      {"A:\\DOC\\", nullptr, "A:\\DOC\\", "README.TXT"},  // a re-read keeps the cursor
      {"A:\\DOC\\MEMO\\", "..", "A:\\DOC\\", "MEMO"},
      {"A:\\DOC\\MEMO\\", "..\\IGNORED", "A:\\DOC\\", "MEMO"},
      {"A:\\", "..", nullptr, nullptr},
      {"A:\\", "b", "B:\\SUB\\", "X.TXT"},
      {"A:\\", "B:", "B:\\SUB\\", "X.TXT"},
      {"A:\\DOC\\", "b:\\", "B:\\", "SUB"},
      {"A:\\", "A:\\DOC\\", "A:\\DOC\\", "MEMO"},
      {"A:\\", "a:\\doc\\", "A:\\doc\\", "MEMO"},  // only the drive letter is upper-cased
      {"A:\\", "A:\\DOC\\README.TXT", "A:\\DOC\\", "README.TXT"},
      {"A:\\", "A:\\DOC\\MEMO", "A:\\DOC\\", "MEMO"},
      {"A:\\", "A:\\DOC\\NONE.TXT", "A:\\DOC\\", "MEMO"},
      {"A:\\", "A:\\NONE\\", nullptr, nullptr},
      {"A:\\", "A:\\NONE\\A.TXT", nullptr, nullptr},
      {"A:\\", "DOC", nullptr, nullptr},
      {"A:\\", "\\DOC", nullptr, nullptr},
      {"A:\\", "A:DOC", nullptr, nullptr},
      {"A:\\", "AB", nullptr, nullptr},
      {"A:\\", "1:", nullptr, nullptr},
      {"A:\\", "C:", nullptr, nullptr},  // no such drive: silently nothing
      {"A:\\", "C:\\", nullptr, nullptr},
      {"A:\\", "", nullptr, nullptr},
      {"A:\\", deep.c_str(), nullptr, nullptr},  // longer than a pane path can hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + (c.target ? c.target : "(none)"));
    start_at(0, c.from);
    // The last entry and a top of 1 differ from what a move sets, so a kept position can be told
    // from a reset one.
    qx->pane[0].cursor = static_cast<std::int16_t>(qx->pane[0].entry_count - 1);
    qx->pane[0].top = 1;
    const std::string before = names(0);
    const std::int16_t cursor = qx->pane[0].cursor;
    go(0, c.target);
    // A refused target must leave the old listing in place as well as the path.
    if (c.path == nullptr) {
      EXPECT_STREQ(qx->pane[0].path, c.from);
      EXPECT_EQ(names(0), before);
      EXPECT_EQ(qx->pane[0].cursor, cursor);
      continue;
    }
    EXPECT_STREQ(qx->pane[0].path, c.path);
    EXPECT_EQ(cursor_name(0), c.cursor);
    EXPECT_STREQ(qx->pane[0].mask, "*.*");
    // Only a move scrolls back to the first line; a re-read keeps the top.
    EXPECT_EQ(qx->pane[0].top, c.target == nullptr ? 1 : 0);
    if (c.target != nullptr) {
      EXPECT_EQ(qx->header_scan_index, qx->pane[0].cursor);
    }
  }
}

TEST_F(PathsTest, ALongDirectoryPathIsRefusedButALongFilePathInAShortOneIsNot) {
  std::string dos_dir = "A:\\";
  std::string host_dir;
  // Each level adds eight letters and a separator, so nine levels give 3 + 9 * 9 = 84 bytes. The
  // file is created at both depths, so a refusal cannot come from a missing file.
  for (int level = 0; level < 9; ++level) {
    host_dir += "DIR" + std::to_string(level) + "ABCD/";
    dos_dir += "DIR" + std::to_string(level) + "ABCD\\";
  }
  fx.dir.write(host_dir + "LONGNAME.TXT", "x");
  const std::string fits = dos_dir.substr(0, 3 + 8 * 9);  // 75 bytes, eight levels
  fx.dir.write(host_dir.substr(0, 8 * 9) + "LONGNAME.TXT", "y");
  ASSERT_EQ(dos_dir.size(), 84u);

  go(0, dos_dir.c_str());
  EXPECT_STREQ(qx->pane[0].path, "A:\\");
  go(0, (dos_dir + "LONGNAME.TXT").c_str());
  EXPECT_STREQ(qx->pane[0].path, "A:\\");
  go(0, (fits + "LONGNAME.TXT").c_str());  // 87 bytes naming a file in a 75-byte directory
  EXPECT_EQ(qx->pane[0].path, fits);
  EXPECT_EQ(cursor_name(0), "LONGNAME.TXT");
}

TEST_F(PathsTest, TheCursorOfTheOtherPaneLeavesTheScanIndexAlone) {
  start_at(0, "A:\\");
  // 9 is a marker value: pane 0 is current, so a move in pane 1 must not overwrite it.
  qx->header_scan_index = 9;
  go(1, "A:\\DOC\\README.TXT");
  EXPECT_EQ(cursor_name(1), "README.TXT");
  EXPECT_EQ(qx->header_scan_index, 9);
}

TEST_F(PathsTest, AShiftJisNameWithTrailByte5CIsNotSplit) {
  fx.dir.mkdir("表/SUB");  // 表 is 0x95 0x5C in Shift-JIS
  fx.dir.mkdir("表示");
  start_at(0, "A:\\\x95\x5C\\SUB\\");
  ASSERT_EQ(qx->pane[0].entry_count, 0);
  go(0, "..");
  EXPECT_STREQ(qx->pane[0].path, "A:\\\x95\x5C\\");
  EXPECT_EQ(cursor_name(0), "SUB");
  go(0, "..");
  EXPECT_STREQ(qx->pane[0].path, "A:\\");
  EXPECT_EQ(cursor_name(0), "\x95\x5C");
  go(0, "A:\\\x95\x5C\x8E\xA6");  // a name ending in 0x5C names an entry, not a directory
  EXPECT_STREQ(qx->pane[0].path, "A:\\");
  EXPECT_EQ(cursor_name(0), "\x95\x5C\x8E\xA6");
}

TEST_F(PathsTest, ADriveThatDisappearsSendsThePaneToTheTemporaryDirectory) {
  const char* actions[] = {"re-read", "parent", "path marks"};
  for (const char* action : actions) {
    SCOPED_TRACE(action);
    // Each round deletes the drive's directory, so it is created and mapped again before the panes
    // are read.
    fx.dir.mkdir("BDRIVE/SUB");
    fx.rebuild({{"QX_DRIVES", "A=" + fx.host("") + ";B=" + fx.host("BDRIVE")}});
    start_at(0, "A:\\DOC\\");
    start_at(1, "B:\\SUB\\");
    qx->pane[1].cursor = 0;
    // A mask other than the default shows that the fallback resets it to *.* along with the path.
    std::strcpy(qx->pane[1].mask, "*.TXT");
    con.text_mode_25();
    std::filesystem::remove_all(fx.host("BDRIVE"));

    if (action == actions[0]) go(1, nullptr);
    if (action == actions[1]) go(1, "..");
    if (action == actions[2]) update_path_marks(*qx);
    EXPECT_TRUE(screen_shows_bytes(message(msg::kFmtDriveUnusable, 'B')));
    EXPECT_STREQ(qx->pane[1].path, "A:\\TMP\\");
    EXPECT_STREQ(qx->pane[1].mask, "*.*");
    EXPECT_STREQ(qx->pane[0].path, "A:\\DOC\\");
  }
}

TEST_F(PathsTest, PathMarksShowTheDrivesCurrentDirectories) {
  ASSERT_STREQ(qx->current_dir, "A:\\");
  ASSERT_EQ(fx.dos.change_dir("A:\\DOC"), dos::kOk);
  update_current_dir(*qx);
  EXPECT_STREQ(qx->current_dir, "A:\\DOC\\");
  struct Case {
    const char* path;
    std::uint16_t path_attr, drive_attr;
  };
  const Case cases[] = {
      {"A:\\DOC\\", 0x20F, 0x20F},
      {"A:\\doc\\", 0x0F, 0x20F},  // typed in lower case: never
                                   // highlighted
      {"A:\\", 0x0F, 0x20F},
      {"B:\\SUB\\", 0x20F, 0x0F},
      {"B:\\", 0x0F, 0x0F},
  };
  for (const Case& c : cases) {
    std::strcpy(qx->pane[1].path, c.path);
    update_path_marks(*qx);
    EXPECT_EQ(qx->pane[1].path_attr, c.path_attr) << c.path;
    EXPECT_EQ(qx->pane[1].drive_attr, c.drive_attr) << c.path;
  }
}

TEST_F(PathsTest, SwitchingPanesReReadsOnlyAnotherPath) {
  start_at(1, "A:\\DOC\\");
  start_at(0, "A:\\DOC\\");
  ASSERT_TRUE(qx->same_path);
  fx.dir.write("DOC/NEW.TXT", "n");
  switch_pane(*qx);
  EXPECT_EQ(qx->current_pane, 1);
  EXPECT_EQ(index_of(1, "NEW.TXT"), -1);  // the same directory: nothing is re-read

  go(0, "A:\\");
  ASSERT_FALSE(qx->same_path);
  // A marker that survives unless the cache is rebuilt. Pane 0 has left DOC by now, so returning
  // to pane 1 has to read it again.
  qx->header_cache[0] = {'x'};
  switch_pane(*qx);
  EXPECT_EQ(qx->current_pane, 0);
  switch_pane(*qx);
  EXPECT_EQ(qx->current_pane, 1);
  EXPECT_GE(index_of(1, "NEW.TXT"), 0);
  EXPECT_STREQ(qx->header_cache[0].data(), " ");  // rebuilt for DOC: MEMO comes first
}

TEST_F(PathsTest, SwitchingToTheSamePathCountsTheMarksOfTheNewCurrentPane) {
  start_at(1, "A:\\DOC\\");
  start_at(0, "A:\\DOC\\");
  ASSERT_TRUE(qx->same_path);
  // The two panes keep separate mark bits even on the same path. A re-read would clear them, so
  // the count of 1 after switching back also shows that pane 0 was not read again.
  qx->file_table[0][index_of(0, "A.TXT")].attr |= kMarkBit;
  count_marked(*qx);
  ASSERT_EQ(qx->marked_count, 1);
  switch_pane(*qx);  // pane 1 has nothing marked
  EXPECT_EQ(qx->marked_count, 0);
  EXPECT_EQ(qx->marked_kb, 0u);
  qx->file_table[1][index_of(1, "A.TXT")].attr |= kMarkBit;
  qx->file_table[1][index_of(1, "README.TXT")].attr |= kMarkBit;
  count_marked(*qx);
  switch_pane(*qx);  // back to pane 0 and its one mark
  EXPECT_EQ(qx->current_pane, 0);
  EXPECT_EQ(qx->marked_count, 1);
  // A.TXT holds one byte and counts as one whole cluster, in units of 1000 bytes.
  EXPECT_EQ(qx->marked_kb, static_cast<std::uint32_t>(qx->pane[0].cluster_size / 1000));
}

}  // namespace
}  // namespace qx::test
