// Files through handles, special files refused, dates at their edges.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "dos/host/dos_time.hpp"
#include "dos_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

// One handle goes through its whole life here, from create to a second close. h then serves a
// fresh create, and the result is read on the host side through dir.
TEST_F(DosTest, CreateWriteSeekReadBack) {
  int h = -1;
  ASSERT_EQ(dos.create("A:\\OUT.DAT", 0, h), kOk);
  std::size_t n = 0;
  ASSERT_EQ(dos.write(h, "hello world", 11, n), kOk);
  EXPECT_EQ(n, 11u);
  std::uint32_t pos = 0;
  // Eleven bytes were written, so an offset of -5 from the end lands at 11 - 5 = 6, and the next
  // five bytes are the last word.
  ASSERT_EQ(dos.seek(h, -5, dos::SeekOrigin::end, pos), kOk);
  EXPECT_EQ(pos, 6u);
  char buf[8] = {};
  ASSERT_EQ(dos.read(h, buf, 5, n), kOk);
  EXPECT_EQ(std::string(buf, n), "world");
  std::uint32_t length = 0;
  ASSERT_EQ(dos.file_length(h, length), kOk);
  EXPECT_EQ(length, 11u);
  ASSERT_EQ(dos.close(h), kOk);
  EXPECT_EQ(dos.close(h), dos::kInvalidHandle);
  EXPECT_EQ(dos.read(0, buf, 1, n), dos::kInvalidHandle);  // the host's stdin is no DOS handle
  // Creating over an existing name succeeds and drops the eleven bytes; create_new is the call
  // that refuses a name already in use.
  ASSERT_EQ(dos.create("A:\\OUT.DAT", 0, h), kOk);         // emptied
  EXPECT_EQ(dos.close(h), kOk);
  EXPECT_EQ(dir.read("OUT.DAT"), "");
}

TEST_F(DosTest, OnlyRegularFilesOpen) {
  // A plain blocking open of a FIFO waits until the other end is opened, and nothing opens it
  // here. The refusal has to come without such a wait, or the test would hang.
  ASSERT_EQ(mkfifo(host("fifo").c_str(), 0600), 0);
  // /dev/null is a character device reached through a link, so this case covers a special file
  // that the drive's directory holds under a name but not as an entry of its own.
  ASSERT_EQ(symlink("/dev/null", host("dev").c_str()), 0);
  dir.mkdir("sub");
  int h = -1;
  EXPECT_EQ(dos.open("A:\\FIFO", dos::ShareMode::deny_write, h), dos::kAccessDenied);
  EXPECT_EQ(dos.open("A:\\DEV", dos::ShareMode::compatible, h), dos::kAccessDenied);
  EXPECT_EQ(dos.open("A:\\SUB", dos::ShareMode::compatible, h), dos::kAccessDenied);
  EXPECT_EQ(dos.create("A:\\FIFO", 0, h), dos::kAccessDenied);
  // The two errors tell which part is missing: kFileNotFound when the directory exists and the
  // last component does not, kPathNotFound when a directory on the way is absent.
  EXPECT_EQ(dos.open("A:\\NONE", dos::ShareMode::compatible, h), dos::kFileNotFound);
  EXPECT_EQ(dos.open("A:\\NODIR\\X", dos::ShareMode::compatible, h), dos::kPathNotFound);
}

// Writing never follows a symbolic link, dangling or not, and never takes a file that is not
// the user's own; a new name is created only where nothing is. The links keep pointing where
// they pointed and their targets keep their bytes.
TEST_F(DosTest, WritesNeverFollowALink) {
  // The targets lie in a second temporary directory, away from the one behind A:, so a write that
  // went through a link would show up there.
  TempDir outside;
  const std::filesystem::path target = outside.write("target", "precious");
  std::filesystem::create_symlink(target, host("OUT.TXT"));
  std::filesystem::create_symlink(outside.path() / "missing", host("DANGLE.TXT"));
  dir.write("NEW.TXT", "new");
  int h = -1;
  // Following OUT.TXT would empty the target, and following DANGLE.TXT would bring its missing
  // target into being. Both are ruled out by the host-side checks below.
  EXPECT_EQ(dos.create("A:\\OUT.TXT", 0, h), dos::kAccessDenied);
  EXPECT_EQ(dos.create("A:\\DANGLE.TXT", 0, h), dos::kAccessDenied);
  // A link occupies its name even when it leads nowhere, so the dangling one counts as existing
  // too.
  EXPECT_EQ(dos.create_new("A:\\OUT.TXT", 0, h), dos::kFileExists);
  EXPECT_EQ(dos.create_new("A:\\DANGLE.TXT", 0, h), dos::kFileExists);
  // The refused replacement must leave its source in place, which the later read of NEW.TXT
  // confirms.
  EXPECT_EQ(dos.replace_file("A:\\NEW.TXT", "A:\\OUT.TXT"), dos::kAccessDenied);
  EXPECT_EQ(std::filesystem::read_symlink(host("OUT.TXT")), target);
  EXPECT_EQ(std::filesystem::read_symlink(host("DANGLE.TXT")), outside.path() / "missing");
  EXPECT_EQ(outside.read("target"), "precious");
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "missing"));
  EXPECT_EQ(dir.read("NEW.TXT"), "new");

  ASSERT_EQ(dos.create_new("A:\\FRESH.TXT", 0, h), kOk);
  EXPECT_EQ(dos.close(h), kOk);
  EXPECT_EQ(dos.create_new("A:\\FRESH.TXT", 0, h), dos::kFileExists);
  EXPECT_EQ(dos.create_new("A:\\NEW.TXT", 0, h), dos::kFileExists);
  EXPECT_EQ(dir.read("NEW.TXT"), "new");
}

TEST_F(DosTest, AFileOfAnotherUserIsNeverEmptied) {
  dir.write("THEIRS.TXT", "theirs");
  // Giving a file to another user takes privileges that an ordinary account lacks, so the test is
  // skipped there instead of failing.
  if (chown(host("THEIRS.TXT").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot chown";
  // With mode 0666 the permission bits let everyone write, so the refusal has to rest on the
  // owner.
  chmod(host("THEIRS.TXT").c_str(), 0666);
  int h = -1;
  EXPECT_EQ(dos.create("A:\\THEIRS.TXT", 0, h), dos::kAccessDenied);
  EXPECT_EQ(dir.read("THEIRS.TXT"), "theirs");
}

TEST_F(DosTest, FileTimesRoundTripAndClamp) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::uint16_t date, time;
  };
  // The date word packs year - 1980, month and day as 7, 4 and 5 bits; the time word packs hour,
  // minute and half seconds as 5, 6 and 5 bits. So 2024 is stored as 44, and 31 seconds become 15.
  // Years outside 1980 to 2107 do not fit in seven bits and are expected at the nearest end of the
  // range.
  const Case cases[] = {
      {2024, 2, 29, 13, 45, 31, (44 << 9) | (2 << 5) | 29, (13 << 11) | (45 << 5) | 15},
      {1975, 6, 1, 12, 0, 0, (0 << 9) | (1 << 5) | 1, 0},  // before 1980
      {1980, 1, 1, 0, 0, 0, (0 << 9) | (1 << 5) | 1, 0},
      {2107, 12, 31, 23, 59, 59, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {2200, 1, 1, 0, 0, 0, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},  // after
  };
  dir.write("t.txt", "");
  for (const Case& c : cases) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // The cases are local times; -1 lets mktime work out whether daylight saving time applies on
    // that day, which avoids a shift of one hour.
    tm.tm_isdst = -1;
    // The first entry is the access time, left alone by UTIME_OMIT; the second is the modification
    // time, which the search record reports.
    timespec times[2] = {{0, UTIME_OMIT}, {mktime(&tm), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host("t.txt").c_str(), times, 0), 0);
    dos::FindRecord r;
    ASSERT_EQ(dos.find_first("A:\\T.TXT", 0, r), kOk);
    EXPECT_EQ(r.date, c.date) << c.year;
    EXPECT_EQ(r.time, c.time) << c.year;
  }
  int h = -1;
  ASSERT_EQ(dos.open("A:\\T.TXT", dos::ShareMode::compatible, h), kOk);
  // These words stand for 2010-07-04 09:30:20. They already hold two-second units, so setting and
  // getting them must lose nothing.
  std::uint16_t date = (30 << 9) | (7 << 5) | 4, time = (9 << 11) | (30 << 5) | 10;
  ASSERT_EQ(dos.set_file_time(h, date, time), kOk);
  std::uint16_t d2 = 0, t2 = 0;
  ASSERT_EQ(dos.get_file_time(h, d2, t2), kOk);
  EXPECT_EQ(d2, date);
  EXPECT_EQ(t2, time);
  EXPECT_EQ(dos.close(h), kOk);
}

TEST_F(DosTest, DirectoriesRenameAndDelete) {
  ASSERT_EQ(dos.make_dir("A:\\NEW"), kOk);
  EXPECT_EQ(dos.make_dir("A:\\NEW"), dos::kAccessDenied);
  int h = -1;
  ASSERT_EQ(dos.create("A:\\NEW\\F.TXT", 0, h), kOk);
  EXPECT_EQ(dos.close(h), kOk);
  EXPECT_EQ(dos.remove_dir("A:\\NEW"), dos::kAccessDenied);  // not empty
  ASSERT_EQ(dos.rename("A:\\NEW\\F.TXT", "A:\\NEW\\G.TXT"), kOk);
  ASSERT_EQ(dos.create("A:\\H.TXT", 0, h), kOk);
  EXPECT_EQ(dos.close(h), kOk);
  EXPECT_EQ(dos.rename("A:\\H.TXT", "A:\\NEW\\G.TXT"), dos::kAccessDenied);  // never replaces
  ASSERT_EQ(dos.rename("A:\\H.TXT", "A:\\NEW\\H.TXT"), kOk);                 // moves
  EXPECT_EQ(list("A:\\NEW\\*.*", 0), (std::vector<std::string>{"G.TXT", "H.TXT"}));
  ASSERT_EQ(dos.change_dir("A:\\NEW"), kOk);
  // The directory still holds two files, yet the answer is kCurrentDirectory and not the
  // kAccessDenied given for a full one, so being current takes precedence.
  EXPECT_EQ(dos.remove_dir("A:\\NEW"), dos::kCurrentDirectory);
  // A bare name and a drive letter without a backslash both start from the current directory, here
  // A:\NEW.
  ASSERT_EQ(dos.remove_file("G.TXT"), kOk);
  ASSERT_EQ(dos.remove_file("A:H.TXT"), kOk);
  // The current directory has to move up first, since the removal is refused while A:\NEW is
  // current.
  ASSERT_EQ(dos.change_dir(".."), kOk);
  ASSERT_EQ(dos.remove_dir("A:\\NEW"), kOk);
  EXPECT_EQ(dos.remove_dir("A:\\NEW"), dos::kPathNotFound);
  EXPECT_EQ(dos.remove_file("A:\\NEW"), dos::kFileNotFound);
}

TEST_F(DosTest, DiskFreeAndSameFile) {
  dos::DiskFree df;
  ASSERT_EQ(dos.disk_free("A:\\", df), kOk);
  EXPECT_EQ(df.bytes_per_sector, 512u);
  EXPECT_GE(df.sectors_per_cluster, 1u);
  EXPECT_LE(df.sectors_per_cluster, 64u);
  EXPECT_GT(df.total_clusters, 0u);
  dir.mkdir("d");
  rebuild({{"QX_DRIVES", "A=" + dir.path().string() + ";B=" + host("d")}});
  bool same = false;
  ASSERT_EQ(dos.same_file("A:\\D", "B:\\", same), kOk);
  EXPECT_TRUE(same);
  ASSERT_EQ(dos.same_file("A:\\", "B:\\", same), kOk);
  EXPECT_FALSE(same);
  EXPECT_EQ(dos.same_file("A:\\", "C:\\", same), dos::kInvalidDrive);
}

}  // namespace
}  // namespace qx::test
