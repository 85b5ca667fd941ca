// The writer: names, directories, attributes, dates, a full disk, a damaged or locked image;
// fsck.fat checks the image after every change.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "unit/dos/fat/fat_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

using WriterTest = FatTest;

TEST_F(WriterTest, NamesDirectoriesAndAttributes) {
  std::string image = image_2hd("LABEL");
  open_drive(image);
  ASSERT_EQ(drive->make_dir("F:\\DOC"), kOk);
  ASSERT_EQ(drive->change_dir("F:\\DOC", false), kOk);
  ASSERT_EQ(write_file("long_name.text", "abc"), kOk);  // cut and upper-cased as DOS does
  ASSERT_EQ(write_file("\x83\x65\x83\x4C.TXT", "sjis"), kOk);
  ASSERT_EQ(write_file("\xE5\x9F.TXT", "e5"), kOk);  // a first byte 0xE5 is stored as 0x05
  ASSERT_EQ(write_file("\x95\x5C.TXT", "5c"), kOk);  // a trail byte 0x5C is no separator
  EXPECT_EQ(list("*.*"),
            (std::vector<std::string>{".", "..", "LONG_NAM.TEX", "\x83\x65\x83\x4C.TXT",
                                      "\xE5\x9F.TXT", "\x95\x5C.TXT"}));
  EXPECT_EQ(read_all("\xE5\x9F.TXT"), "e5");
  EXPECT_EQ(read_all("F:\\DOC\\\x95\x5C.TXT"), "5c");
  // fsck.fat takes the trail byte 0x5C for a backslash: that name goes before it looks.
  ASSERT_EQ(drive->remove_file("\x95\x5C.TXT"), kOk);
  std::string cwd;
  ASSERT_EQ(drive->get_current_dir(5, false, cwd), kOk);
  EXPECT_EQ(cwd, "F:\\DOC");
  EXPECT_EQ(drive->remove_dir("F:\\DOC"), dos::kCurrentDirectory);
  ASSERT_EQ(drive->change_dir("\\", false), kOk);

  EXPECT_EQ(drive->rename("F:\\DOC\\LONG_NAM.TEX", "F:\\DOC\\SHORT.TXT"), kOk);
  EXPECT_EQ(drive->rename("F:\\DOC\\SHORT.TXT", "F:\\DOC\\\x83\x65\x83\x4C.TXT"),
            dos::kAccessDenied);
  EXPECT_EQ(drive->make_dir("F:\\SUB"), kOk);
  EXPECT_EQ(drive->rename("F:\\DOC", "F:\\SUB\\DOC"), kOk);  // a directory moves with its ".."
  EXPECT_EQ(drive->rename("F:\\SUB", "F:\\SUB\\DOC\\X"), dos::kAccessDenied);
  // A name of another drive is no name of this one (the drive table says 17: drive_rules_test).
  EXPECT_EQ(drive->rename("F:\\SUB\\DOC\\SHORT.TXT", "A:\\SHORT.TXT"), dos::kInvalidDrive);
  EXPECT_EQ(read_all("F:\\SUB\\DOC\\SHORT.TXT"), "abc");

  std::uint8_t attr = 0;
  ASSERT_EQ(drive->set_attributes("F:\\SUB\\DOC\\SHORT.TXT", dos::kReadOnly | dos::kHidden), kOk);
  ASSERT_EQ(drive->get_attributes("F:\\SUB\\DOC\\SHORT.TXT", attr), kOk);
  EXPECT_EQ(attr, dos::kReadOnly | dos::kHidden);
  EXPECT_EQ(list("F:\\SUB\\DOC\\*.*", 0),
            (std::vector<std::string>{"\x83\x65\x83\x4C.TXT", "\xE5\x9F.TXT"}));
  EXPECT_EQ(drive->remove_file("F:\\SUB\\DOC\\SHORT.TXT"), dos::kAccessDenied);
  int h = -1;
  EXPECT_EQ(files.create("F:\\SUB\\DOC\\SHORT.TXT", 0, h), dos::kAccessDenied);
  ASSERT_EQ(drive->get_attributes("F:\\SUB", attr), kOk);
  EXPECT_EQ(attr, dos::kDirectory);
  EXPECT_EQ(drive->set_attributes("F:\\LABEL", 0), dos::kFileNotFound);
  EXPECT_EQ(drive->remove_dir("F:\\SUB"), dos::kAccessDenied);  // not empty
  expect_clean(image);
  EXPECT_EQ(mtype(image, "::/SUB/DOC/SHORT.TXT"), "abc");
  bool same = false;
  ASSERT_EQ(drive->same_file("F:\\SUB\\DOC", "F:\\SUB\\DOC\\..\\DOC", same), kOk);
  EXPECT_TRUE(same);
  ASSERT_EQ(drive->same_file("F:\\SUB\\DOC\\SHORT.TXT", "F:\\SUB\\DOC\\\xE5\x9F.TXT", same), kOk);
  EXPECT_FALSE(same);
}

TEST_F(WriterTest, DatesSizesAndHandles) {
  std::string image = image_2hd();
  open_drive(image);
  int h = -1;
  ASSERT_EQ(files.create("F:\\A.TXT", dos::kReadOnly, h), kOk);
  std::size_t n = 0;
  ASSERT_EQ(files.write(h, "0123456789", 10, n), kOk);
  std::uint32_t pos = 0;
  ASSERT_EQ(files.seek(h, 4000, dos::SeekOrigin::start, pos), kOk);
  ASSERT_EQ(files.write(h, "end", 3, n), kOk);  // past the end: the gap reads as zeros
  ASSERT_EQ(files.set_file_time(h, 0x2A21, 0x6000), kOk);
  ASSERT_EQ(files.write(h, "!", 1, n), kOk);  // a date given stays after later writes
  std::uint32_t length = 0;
  ASSERT_EQ(files.file_length(h, length), kOk);
  EXPECT_EQ(length, 4004u);
  ASSERT_EQ(files.close(h), kOk);
  EXPECT_EQ(files.close(h), dos::kInvalidHandle);
  std::string expected = "0123456789" + std::string(3990, '\0') + "end!";
  EXPECT_EQ(read_all("F:\\A.TXT"), expected);
  dos::FindRecord r;
  ASSERT_EQ(drive->find_first("F:\\A.TXT", 0, r), kOk);
  EXPECT_EQ(r.attr, dos::kReadOnly | dos::kArchive);
  EXPECT_EQ(r.date, 0x2A21);
  EXPECT_EQ(r.time, 0x6000);
  EXPECT_EQ(r.size, 4004u);
  // Ended at a position by a write of no bytes.
  ASSERT_EQ(drive->set_attributes("F:\\A.TXT", 0), kOk);
  ASSERT_EQ(files.open("F:\\A.TXT", dos::ShareMode::deny_write, h), kOk);
  EXPECT_EQ(files.write(h, "x", 1, n), dos::kAccessDenied);  // opened for reading
  EXPECT_EQ(drive->remove_file("F:\\A.TXT"), dos::kSharingViolation);
  ASSERT_EQ(files.close(h), kOk);
  ASSERT_EQ(files.create("F:\\A.TXT", 0, h), kOk);
  ASSERT_EQ(files.write(h, expected.data(), expected.size(), n), kOk);
  ASSERT_EQ(files.seek(h, 5, dos::SeekOrigin::start, pos), kOk);
  ASSERT_EQ(files.write(h, "", 0, n), kOk);
  ASSERT_EQ(files.close(h), kOk);
  EXPECT_EQ(read_all("F:\\A.TXT"), "01234");
  expect_clean(image);
}

// Compares the free clusters before and after a write that cannot fit, to show that none are lost.
TEST_F(WriterTest, AFullDiskLeavesACleanFileSystem) {
  std::string image = image_2hd();
  open_drive(image);
  dos::DiskFree before{};
  ASSERT_EQ(drive->disk_free("F:\\", before), kOk);
  // 1232 sectors less 1 reserved, 4 of FATs and 6 of root directory.
  EXPECT_EQ(before.total_clusters, 1221u);
  // 2048 KiB against 1221 KiB of clusters, so write_file must fail partway through its blocks.
  std::string big(2 * 1024 * 1024, 'b');
  EXPECT_EQ(write_file("F:\\BIG.DAT", big), dos::kDiskFull);
  dos::DiskFree full{};
  ASSERT_EQ(drive->disk_free("F:\\", full), kOk);
  EXPECT_EQ(full.free_clusters, 0u);
  expect_clean(image);  // the part written is a sound file
  ASSERT_EQ(drive->remove_file("F:\\BIG.DAT"), kOk);
  // The clusters just freed can be taken again.
  EXPECT_EQ(drive->make_dir("F:\\D"), kOk);
  ASSERT_EQ(drive->remove_dir("F:\\D"), kOk);
  dos::DiskFree after{};
  ASSERT_EQ(drive->disk_free("F:\\", after), kOk);
  EXPECT_EQ(after.free_clusters, before.free_clusters);
  expect_clean(image);
}

// As the tree removal walks: each entry deleted while the search of its directory goes on.
dos::Status remove_tree(dos::Drive& d, const std::string& dir) {
  dos::FindRecord r;
  std::string pattern = dir + "\\*.*";
  for (dos::Status e = d.find_first(pattern.c_str(), 0xFF, r); e == kOk; e = d.find_next(r)) {
    std::string path = dir + "\\" + r.name;
    if (r.name[0] == '.') continue;
    if ((r.attr & dos::kDirectory) != 0) {
      if (dos::Status error = remove_tree(d, path); error != kOk) return error;
    } else if (dos::Status error = d.set_attributes(path.c_str(), dos::kArchive); error != kOk) {
      return error;
    } else if ((error = d.remove_file(path.c_str())) != kOk) {
      return error;
    }
  }
  return d.remove_dir(dir.c_str());
}

TEST_F(WriterTest, ATreeRemovedGivesItsSpaceBack) {
  std::string image = image_2hd();
  open_drive(image);
  dos::DiskFree before{};
  ASSERT_EQ(drive->disk_free("F:\\", before), kOk);
  files.clear();
  drive.reset();
  mmd(image, "::/TREE");
  mmd(image, "::/TREE/SUB");
  for (int i = 0; i < 40; ++i) {
    std::string name = "F" + std::to_string(i) + ".TXT";
    mcopy_in(image, host_file(name, std::string(1500 + i, 'x')), "::/TREE/" + name);
    if (i % 4 == 0) mcopy_in(image, host_file(name, "sub"), "::/TREE/SUB/" + name);
  }
  ASSERT_EQ(run_tool({"mattrib", "-i", image, "+r", "::/TREE/F3.TXT"}), 0);
  open_drive(image);
  ASSERT_EQ(remove_tree(*drive, "F:\\TREE"), kOk);
  EXPECT_EQ(list("F:\\*.*", 0x10), std::vector<std::string>{});
  dos::DiskFree after{};
  ASSERT_EQ(drive->disk_free("F:\\", after), kOk);
  EXPECT_EQ(after.free_clusters, before.free_clusters);
  expect_clean(image);
}

// The root of a FAT12 volume has a fixed size, here 16 entries, so the seventeenth name fails
// although clusters are still free. A subdirectory has no such limit.
TEST_F(WriterTest, ARootThatIsFullRefusesANewName) {
  std::string image = path("small.img");
  make_fat(image, 360, {"-r", "16", "-F", "12"});
  open_drive(image);
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(write_file(("F:\\F" + std::to_string(i)).c_str(), "x"), kOk) << i;
  }
  EXPECT_EQ(write_file("F:\\ONEMORE", "x"), dos::kAccessDenied);
  ASSERT_EQ(drive->make_dir("F:\\..\\X"), dos::kPathNotFound);
  // A subdirectory grows by a cluster.
  ASSERT_EQ(drive->remove_file("F:\\F0"), kOk);
  ASSERT_EQ(drive->make_dir("F:\\DIR"), kOk);
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(write_file(("F:\\DIR\\F" + std::to_string(i)).c_str(), "y"), kOk) << i;
  }
  // The 40 files with "." and "..".
  EXPECT_EQ(list("F:\\DIR\\*.*").size(), 42u);
  expect_clean(image);
}

// A FAT whose chain loops: read as far as it is sound, never written.
TEST_F(WriterTest, ADamagedImageIsReadButNeverWritten) {
  std::string image = image_2hd();
  mcopy_in(image, host_file("A.TXT", std::string(3000, 'a')), "::/A.TXT");
  mcopy_in(image, host_file("B.TXT", "bee"), "::/B.TXT");
  Bytes b = read_bytes(image);
  // A.TXT has clusters 2, 3, 4: cluster 4 links back to 2 (FAT12, both copies).
  for (std::size_t fat : {1024u, 3072u}) {
    std::size_t at = fat + 4 * 3 / 2;  // the entry of cluster 4: the low 12 bits here
    b[at] = 0x02;
    b[at + 1] = static_cast<std::uint8_t>((b[at + 1] & 0xF0) | 0x00);
  }
  write_bytes(image, b);
  open_drive(image);
  EXPECT_EQ(list("F:\\*.*", 0), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(read_all("F:\\B.TXT"), "bee");
  EXPECT_EQ(read_all("F:\\A.TXT").size(), 3000u);
  EXPECT_EQ(drive->make_dir("F:\\NEW"), dos::kWriteProtected);
  EXPECT_EQ(drive->remove_file("F:\\B.TXT"), dos::kWriteProtected);
  int h = -1;
  EXPECT_EQ(files.create("F:\\C.TXT", 0, h), dos::kWriteProtected);
  files.clear();
  drive.reset();
  EXPECT_EQ(read_bytes(image), b);
}

TEST_F(WriterTest, ADirectoryWithoutEndAndClustersOutOfRange) {
  std::string image = image_2hd();
  mmd(image, "::/D");
  mcopy_in(image, host_file("A.TXT", "a"), "::/D/A.TXT");
  Bytes b = read_bytes(image);
  // The root's entry of D points beyond the disk; the root itself is full of garbage names.
  std::size_t root = 1024 + 2 * 2 * 1024;
  b[root + 26] = 0xF0;
  b[root + 27] = 0x0F;
  for (std::size_t i = 32; i < 192 * 32; i += 32) {
    std::memset(b.data() + root + i, 'Z', 11);
    b[root + i + 11] = 0x20;
    b[root + i + 26] = static_cast<std::uint8_t>(i);  // clusters in every state
  }
  write_bytes(image, b);
  open_drive(image);
  EXPECT_EQ(list("F:\\*.*").size(), 192u);
  EXPECT_EQ(list("F:\\D\\*.*"), std::vector<std::string>{});
  EXPECT_EQ(drive->make_dir("F:\\NEW"), dos::kWriteProtected);
  files.clear();
  drive.reset();
  EXPECT_EQ(read_bytes(image), b);
}

TEST_F(WriterTest, AChangeByAnotherProgramIsSeenBeforeTheNextWrite) {
  std::string image = image_2hd();
  open_drive(image);
  ASSERT_EQ(write_file("F:\\MINE.TXT", "mine"), kOk);
  int h = -1;
  ASSERT_EQ(files.create("F:\\OPEN.TXT", 0, h), kOk);
  // An emulator that takes no lock writes a file meanwhile.
  mcopy_in(image, host_file("THEIRS.TXT", std::string(5000, 't')), "::/THEIRS.TXT");
  // Its time, surely another than the drive's own last write (the clock of file times is coarse).
  timespec times[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, image.c_str(), times, 0), 0);
  std::size_t n = 0;
  EXPECT_EQ(files.write(h, "x", 1, n), dos::kAccessDenied);
  ASSERT_EQ(files.close(h), kOk);
  ASSERT_EQ(write_file("F:\\MORE.TXT", std::string(3000, 'm')), kOk);
  EXPECT_EQ(read_all("F:\\THEIRS.TXT"), std::string(5000, 't'));
  expect_clean(image);
}

TEST_F(WriterTest, AnImageLockedElsewhereIsReadOnly) {
  std::string image = image_2hd();
  mcopy_in(image, host_file("A.TXT", "a"), "::/A.TXT");
  int fd = ::open(image.c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  open_drive(image);
  EXPECT_EQ(read_all("F:\\A.TXT"), "a");
  EXPECT_EQ(drive->remove_file("F:\\A.TXT"), dos::kSharingViolation);
  ::close(fd);
  files.clear();
  drive.reset();
  open_drive(image);
  EXPECT_EQ(drive->remove_file("F:\\A.TXT"), kOk);
  // Held by this drive, the image is locked for another.
  fd = ::open(image.c_str(), O_RDONLY);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
}

TEST_F(WriterTest, Fat32AndLogicalSectorsOf256Bytes) {
  std::string image = path("fat32.img");
  make_fat(image, 40 * 1024, {"-F", "32", "-s", "1"});
  open_drive(image);
  ASSERT_EQ(drive->make_dir("F:\\DIR"), kOk);
  ASSERT_EQ(write_file("F:\\DIR\\F.TXT", std::string(10000, 'f')), kOk);
  ASSERT_EQ(drive->rename("F:\\DIR\\F.TXT", "F:\\G.TXT"), kOk);
  expect_clean(image);
  EXPECT_EQ(mtype(image, "::/G.TXT"), std::string(10000, 'f'));

  // mformat makes 256-byte sectors (fsck.fat does not read them; mtools checks the result).
  std::string small = path("s256.img");
  write_bytes(small, Bytes(640 * 1024, 0));
  std::string out;
  ASSERT_EQ(
      run_tool({"mformat", "-i", small, "-S", "1", "-t", "80", "-h", "2", "-s", "16", "::"}, &out),
      0)
      << out;
  open_drive(small);
  dos::DiskFree free{};
  ASSERT_EQ(drive->disk_free("F:\\", free), kOk);
  EXPECT_EQ(free.bytes_per_sector, 256u);
  ASSERT_EQ(write_file("F:\\S.TXT", std::string(3000, 's')), kOk);
  files.clear();
  drive.reset();
  EXPECT_EQ(mtype(small, "::/S.TXT"), std::string(3000, 's'));
}

}  // namespace
}  // namespace qx::test
