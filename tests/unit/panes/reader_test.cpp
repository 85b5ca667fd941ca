/*
 * Checks what read_pane and count_marked leave in the program state for real directories: the
 * sorted table, totals, free space and the copy given to the other pane on the same path. Each
 * test creates host files, sets path, mask or sort mode, reads a pane and compares. Mark totals
 * are derived from bits in the table, so count_marked has to run after those bits change. Tests
 * that need other disk-free results pass a derived service to use(), which builds a new state, so
 * panes are set up after that call.
 */
#include "panes/reader.hpp"

#include <filesystem>

#include "core/exits.hpp"
#include "core/messages.hpp"
#include "pane_test.hpp"
#include "panes/marks.hpp"
#include "support/faulty_dos.hpp"
#include "support/program_end.hpp"

namespace qx::test {
namespace {

class ReaderTest : public PaneTest {};

TEST_F(ReaderTest, GroupsComeFirstInEveryOrderButTheSearchOrder) {
  fx.rebuild({{"QX_LABELS", "A=MYDISK"}});
  std::filesystem::remove(fx.host("tmp"));
  fx.dir.mkdir("ZZZ");
  fx.dir.mkdir("AAA.DIR");
  fx.dir.write("AAA.TXT", "a");
  fx.dir.write("B.DOC", "b");
  fx.dir.write("SYS.BIN", "s");
  set_attributes("A:\\SYS.BIN", dos::kHidden | dos::kSystem);
  fx.dir.write("HID.TXT", "h");
  set_attributes("A:\\HID.TXT", dos::kHidden);
  struct Case {
    SortMode sort_mode;
    const char* names;
  };
  // The groups are directories, label, hidden system files, then the rest. HID.TXT is only hidden
  // and sorts with ordinary files. By extension, ZZZ precedes AAA.DIR because its extension is
  // empty, and the name decides between AAA.TXT and HID.TXT.
  const Case cases[] = {
      {SortMode::name, "AAA.DIR ZZZ MYDISK SYS.BIN AAA.TXT B.DOC HID.TXT"},
      {SortMode::extension, "ZZZ AAA.DIR MYDISK SYS.BIN B.DOC AAA.TXT HID.TXT"},
      {SortMode::search_order,
       "MYDISK AAA.DIR AAA.TXT B.DOC HID.TXT SYS.BIN ZZZ"},  // label, then host byte order
  };
  for (const Case& c : cases) {
    qx->sort_mode = c.sort_mode;
    read_pane(*qx, 0);
    EXPECT_EQ(names(0), c.names) << "sort mode " << static_cast<int>(c.sort_mode);
  }
  EXPECT_EQ(entry(0, "MYDISK").attr & 0x1F, dos::kVolumeLabel);
  EXPECT_STREQ(entry(0, "AAA.TXT").display_name, "AAA     .TXT");
}

TEST_F(ReaderTest, EqualKeysEndInReverseSearchOrder) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
    fx.dir.write(name, "12345");
    set_time((std::string("A:\\") + name).c_str(), stamp(1995, 5, 5));
  }
  fx.dir.write("D.TXT", "123456789");
  set_time("A:\\D.TXT", stamp(1996, 1, 1));
  std::filesystem::remove(fx.host("tmp"));
  struct Case {
    SortMode sort_mode;
    const char* names;
  };
  // A, B and C share size and time and are found in that order, yet come out as C, B, A in both
  // directions. Smallest first is therefore not the mirror image of largest first, which would be
  // A, B, C, D.
  const Case cases[] = {
      {SortMode::newest_first, "D.TXT C.TXT B.TXT A.TXT"},
      {SortMode::oldest_first, "C.TXT B.TXT A.TXT D.TXT"},
      {SortMode::largest_first, "D.TXT C.TXT B.TXT A.TXT"},
      {SortMode::smallest_first, "C.TXT B.TXT A.TXT D.TXT"},
  };
  for (const Case& c : cases) {
    qx->sort_mode = c.sort_mode;
    read_pane(*qx, 0);
    EXPECT_EQ(names(0), c.names) << "sort mode " << static_cast<int>(c.sort_mode);
  }
}

TEST_F(ReaderTest, ADirectoryIsCutAt256EntriesWithAMessage) {
  std::filesystem::remove(fx.host("tmp"));
  // Files of earlier rounds stay and are written again, so each round only adds the missing ones
  // and the directory holds exactly count entries.
  for (int count : {255, 256, 300}) {
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d", i);
      fx.dir.write(name, "");
    }
    con.text_mode_25();
    read_pane(*qx, 0);
    EXPECT_EQ(qx->pane[0].entry_count, std::min(count, 256));
    EXPECT_EQ(qx->pane[0].entries_left_out, std::max(count - 256, 0)) << count;
    // The message already appears when the table is exactly full: 256 files give it with nothing
    // left out, 255 do not, and 300 leave out 44.
    EXPECT_EQ(screen_shows_bytes(message(msg::kFmtTooManyFiles, 256)), count >= 256) << count;
    EXPECT_STREQ(qx->file_table[0][0].name, "F000");
    EXPECT_STREQ(qx->file_table[0][qx->pane[0].entry_count - 1].name,
                 count == 255 ? "F254" : "F255");  // the first 256 the search found
  }
  // The entries after the table are counted whatever their kind: a directory, a link, a hidden
  // file, and a link that leads nowhere.
  fx.dir.mkdir("ZDIR");
  // The Z names follow the F names in the search, so all four fall beyond the table: 304 entries
  // less 256 leaves 48.
  fx.dir.write("ZHIDE", "");
  set_attributes("A:\\ZHIDE", dos::kHidden | dos::kSystem);
  ASSERT_EQ(symlink("F000", fx.host("ZLINK").c_str()), 0);
  ASSERT_EQ(symlink("NOWHERE", fx.host("ZNONE").c_str()), 0);
  read_pane(*qx, 0);
  EXPECT_EQ(qx->pane[0].entry_count, 256);
  EXPECT_EQ(qx->pane[0].entries_left_out, 300 + 4 - 256);
}

TEST_F(ReaderTest, TotalsRaiseEachFileToWholeClusters) {
  // This first read only supplies the cluster size of the host's file system, from which the
  // expected totals are built.
  read_pane(*qx, 0);
  const std::uint64_t cluster = static_cast<std::uint64_t>(qx->pane[0].cluster_size);
  ASSERT_GE(cluster, 512u);
  fx.dir.write("ONE", "x");
  fx.dir.write("EMPTY", "");
  fx.dir.write("FULL", std::string(cluster, 'f'));
  fx.dir.write("MORE", std::string(cluster + 1, 'm'));
  fx.dir.write("HIDDEN", "h");
  set_attributes("A:\\HIDDEN", dos::kHidden | dos::kSystem);
  fx.dir.mkdir("SUB");
  read_pane(*qx, 0);
  EXPECT_EQ(qx->pane[0].file_count, 5);  // not the directories TMP and SUB
  // Rounding is per file: one byte takes a cluster, an empty file none, and one byte over a
  // cluster takes two. With 4096-byte clusters that is 5 * 4096 = 20480 bytes, or 20 kB.
  EXPECT_EQ(qx->pane[0].total_kb, (cluster + 0 + cluster + 2 * cluster + cluster) / 1000);

  // Marked entries, a directory with a recorded size (in kB) among them.
  qx->file_table[0][index_of(0, "ONE")].attr |= kMarkBit;
  FileEntry& sub = qx->file_table[0][index_of(0, "SUB")];
  sub.attr |= kMarkBit;
  sub.size = 1234;
  count_marked(*qx);
  EXPECT_EQ(qx->marked_count, 2);
  EXPECT_EQ(qx->marked_kb, (cluster + (1234 + cluster - 1) / cluster * cluster) / 1000);

  // A fresh read drops every mark.
  read_pane(*qx, 0);
  count_marked(*qx);
  EXPECT_EQ(qx->marked_count, 0);
  EXPECT_EQ(qx->marked_kb, 0u);
}

TEST_F(ReaderTest, SizesAndTotalsBeyond4GiB) {
  const std::uint64_t gib = std::uint64_t{1} << 30;
  // Each 3 GiB file fits a 32-bit size but their sum does not. The 5 GiB file exceeds it alone, so
  // its entry is capped at 0xFFFFFFFF.
  std::filesystem::resize_file(fx.dir.write("THREE.A", ""), 3 * gib);
  std::filesystem::resize_file(fx.dir.write("THREE.B", ""), 3 * gib);
  std::filesystem::resize_file(fx.dir.write("FIVE", ""), 5 * gib);
  read_pane(*qx, 0);
  const std::int64_t cluster = qx->pane[0].cluster_size;
  EXPECT_EQ(entry(0, "FIVE").size, 0xFFFFFFFFu);
  // The total uses the capped size. With 4096-byte clusters it rises to exactly 4 GiB, giving 10
  // GiB in all, or 10737418 kB.
  const std::uint64_t five = (0xFFFFFFFFull + cluster) / cluster * cluster;  // rounded up
  const std::uint64_t bytes = 6 * gib + five;
  EXPECT_EQ(qx->pane[0].total_kb, bytes / 1000);
  // The directory TMP is marked too and adds nothing to the expected sum.
  for (int i = 0; i < qx->pane[0].entry_count; ++i) qx->file_table[0][i].attr |= kMarkBit;
  count_marked(*qx);
  EXPECT_EQ(qx->marked_kb, bytes / 1000);
}

// The real services, reporting disk-free figures of a large drive instead of the host's.
class ReportingDos : public FaultyDos {
 public:
  // The hook captures this, so it reads free_clusters at the time of each request and a test can
  // change the figure between reads. Zero leaves the figures as they were passed in.
  explicit ReportingDos(dos::HostEnvironment env) : FaultyDos(std::move(env)) {
    on_disk_free = [this](dos::DiskFree& out) {
      if (free_clusters == 0) return;
      out.sectors_per_cluster = 64;
      out.free_clusters = free_clusters;
    };
  }
  std::uint64_t free_clusters = 0;
};

TEST_F(ReaderTest, FreeSpaceIsWorkedOutIn64BitsAndShared) {
  fx.dir.mkdir("B");
  ReportingDos dos(fx.environment({{"QX_DRIVES", "A=" + fx.host("") + ";B=" + fx.host("B")}}));
  use(dos);
  std::strcpy(qx->pane[1].path, "A:\\TMP\\");
  struct Case {
    std::uint64_t free_clusters;
    std::uint32_t free_kb;
  };
  // A cluster is 64 * 512 = 32768 bytes, so 1000 clusters are 32768000 bytes, or 32768 kB. The
  // last row comes to 2^55 bytes, whose kB figure is beyond 32 bits.
  const Case cases[] = {
      {1000, 32768},
      {300000, 9830400},                     // 9.8 GB: 32 bits of bytes would wrap
      {std::uint64_t{1} << 40, 0xFFFFFFFF},  // saturated
  };
  for (const Case& c : cases) {
    dos.free_clusters = c.free_clusters;
    read_pane(*qx, 0);
    EXPECT_EQ(qx->pane[0].cluster_size, 32768);
    EXPECT_EQ(qx->pane[0].free_kb, c.free_kb);
    EXPECT_EQ(qx->pane[1].free_kb, c.free_kb);  // the other pane is on the same drive
  }
  std::strcpy(qx->pane[1].path, "B:\\");
  // A marker value: pane 1 is now on another drive, so reading pane 0 must leave its figure alone.
  qx->pane[1].free_kb = 7;
  read_pane(*qx, 0);
  EXPECT_EQ(qx->pane[1].free_kb, 7u);
}

TEST_F(ReaderTest, ARefusedDiskFreeRequestEndsTheProgram) {
  FaultyDos dos(fx.environment());
  use(dos);
  dos.fail_disk_free = {1, dos::kInvalidDrive};
  // The exit code is caught as a value, so the test goes on and can check the message on the
  // screen.
  EXPECT_EQ(exit_code_of([this] { read_pane(*qx, 0); }), kExitError) << "read_pane returned";
  EXPECT_TRUE(screen_shows_bytes(message(msg::kFmtFatalError, msg::kErrGetDiskFree)));
}

TEST_F(ReaderTest, ThePaneOfTheSamePathTakesTheListingAndKeepsItsCursorInside) {
  for (const char* name : {"A.TXT", "B.TXT", "C.DOC", "D.DOC", "E.DOC"}) fx.dir.write(name, "");
  read_pane(*qx, 0);
  // The five files and TMP. The mask below applies to directories as well, so TMP drops out of the
  // shorter list.
  ASSERT_EQ(qx->pane[0].entry_count, 6);
  qx->pane[0].cursor = 5;
  qx->pane[0].top = 2;
  std::strcpy(qx->pane[1].mask, "*.TXT");
  read_pane(*qx, 1);
  EXPECT_TRUE(qx->same_path);
  EXPECT_EQ(names(1), "A.TXT B.TXT");
  EXPECT_EQ(names(0), "A.TXT B.TXT");  // the masks are not compared
  EXPECT_EQ(qx->pane[0].file_count, 2);
  EXPECT_EQ(qx->pane[0].cursor, 1);  // inside the shorter list
  EXPECT_EQ(qx->pane[0].top, 2);
  EXPECT_STREQ(qx->pane[0].mask, "*.*");

  // A read that finds nothing leaves both cursors where they were.
  std::strcpy(qx->pane[1].mask, "*.XYZ");
  qx->pane[1].cursor = 1;
  read_pane(*qx, 1);
  // With no entries there is no valid position to move to, so a cursor may be used as an index
  // only after checking entry_count.
  EXPECT_EQ(qx->pane[0].entry_count, 0);
  EXPECT_EQ(qx->pane[0].cursor, 1);
  EXPECT_EQ(qx->pane[1].cursor, 1);
}

TEST_F(ReaderTest, AMissingDirectoryReadsAsEmpty) {
  fx.dir.mkdir("GONE");
  std::strcpy(qx->pane[0].path, "A:\\GONE\\");
  // Read once while the directory exists. After its removal the read must return with an empty
  // list, unlike a refused disk-free request, which ends the program.
  read_pane(*qx, 0);
  std::filesystem::remove(fx.host("GONE"));
  read_pane(*qx, 0);  // the drive's free space is still known
  EXPECT_EQ(qx->pane[0].entry_count, 0);
}

}  // namespace
}  // namespace qx::test
