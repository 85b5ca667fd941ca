// Drives on partitions of hard disk images (QX_DRIVES "C=disk.hdi:1;D=disk.hdi:2"): copies and
// moves between two partitions of one image, and between the host and a logical partition of
// an IBM PC disk; the table and the other partitions keep their bytes, fsck.fat finds each
// partition clean; a partition that cannot be a drive is said at start with its type, and one
// that overlaps another or the table is only read, which is said at start too.
#include <algorithm>

#include "panes/drive_trouble.hpp"
#include "fileops_test.hpp"
#include "unit/dos/fat/partitioned_images.hpp"

namespace qx::test {
namespace {

class PartitionDriveTest : public FileOpsTest {
 protected:
  PartitionDriveTest() {
    pc98 = build_pc98_hdi(fx.host(""));
    ibm = build_mbr_disk(fx.host(""));
    fx.dir.write("DOC/X.TXT", "source text");
    fx.rebuild({{"QX_DRIVES", drives(";C=" + pc98 + ":1;D=" + pc98 + ":2;E=" + pc98 +
                                     ":3;G=" + ibm + ":5;H=" + pc98 + ":4;I=" + pc98 + ":17")}});
    rebuild_on(fx.dos, clock);
  }
  // A file of the PC-9801 partition at `offset`, read by mtools.
  std::string pc98_file(std::uint64_t offset, const std::string& name) {
    return mtype(at_offset(pc98, kHdiHeader + offset), "::/" + name);
  }
  void expect_clean(const std::string& disk, std::uint64_t offset, std::uint64_t size) {
    std::string report;
    EXPECT_TRUE(fsck_clean(cut_out(disk, offset, size, fx.host("part.img")), &report)) << report;
  }

  std::string pc98, ibm;
};

TEST_F(PartitionDriveTest, FilesGoFromOnePartitionToTheOtherOfOneImage) {
  const Bytes before = read_bytes(pc98);
  EXPECT_EQ(run("co C:\\ONE.TXT D:\\"), Flow::next) << messages();
  EXPECT_EQ(run("mo D:\\TWO.TXT C:\\"), Flow::next) << messages();
  EXPECT_EQ(run("co A:\\DOC\\X.TXT D:\\"), Flow::next) << messages();
  EXPECT_EQ(pc98_file(kPc98Second, "ONE.TXT"), "one");
  EXPECT_EQ(pc98_file(kPc98First, "TWO.TXT"), "two");
  EXPECT_EQ(pc98_file(kPc98Second, "X.TXT"), "source text");
  EXPECT_EQ(pc98_file(kPc98First, "ONE.TXT"), "one");
  start("D:\\");
  EXPECT_EQ(names(0), "SECOND ONE.TXT X.TXT");
  const Bytes after = read_bytes(pc98);
  const auto table_end = static_cast<std::ptrdiff_t>(kHdiHeader + kPc98First);
  const auto used_end = static_cast<std::ptrdiff_t>(kHdiHeader + kPc98Second + kPc98PartSize);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + table_end, after.begin()));
  EXPECT_TRUE(std::equal(before.begin() + used_end, before.end(), after.begin() + used_end));
  expect_clean(pc98, kHdiHeader + kPc98First, kPc98PartSize);
  expect_clean(pc98, kHdiHeader + kPc98Second, kPc98PartSize);
}

TEST_F(PartitionDriveTest, ALogicalPartitionOfAnIbmPcDiskIsADrive) {
  const Bytes before = read_bytes(ibm);
  EXPECT_EQ(run("co A:\\DOC\\X.TXT G:\\"), Flow::next) << messages();
  EXPECT_EQ(run("co G:\\LOGICAL.TXT A:\\DOC\\"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("DOC/LOGICAL.TXT"), "l");
  EXPECT_EQ(mtype(at_offset(ibm, kMbrLogical), "::/X.TXT"), "source text");
  const Bytes after = read_bytes(ibm);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + kMbrLogical, after.begin()))
      << "the tables and the primary partition";
  expect_clean(ibm, kMbrLogical, kVolumeKib * 1024);
}

TEST_F(PartitionDriveTest, APartitionThatIsNoDriveIsSaidAtStartWithItsType) {
  report_unusable_drives(*qx);
  EXPECT_TRUE(says(message(msg::kFmtPartitionNotFat, 'E', 3, "FreeBSD"))) << out.log;
  EXPECT_TRUE(says(message(msg::kFmtPartitionPastEnd, 'H', 4, "MS-DOS"))) << out.log;
  EXPECT_TRUE(says(message(msg::kFmtPartitionMissing, 'I', 17))) << out.log;
  for (char letter : {'E', 'H', 'I'}) {
    std::string dir;
    EXPECT_NE(qx->dos.get_current_dir(letter, dir), dos::kOk) << letter;
  }
  EXPECT_EQ(run("co A:\\DOC\\X.TXT E:\\"), Flow::drop_rest);
}

TEST_F(PartitionDriveTest, OverlappingPartitionsAreOnlyReadAndSaidSoAtStart) {
  const std::string overlap = build_overlapping_disk(fx.host(""));
  fx.rebuild({{"QX_DRIVES", drives(";C=" + overlap + ":1;D=" + overlap + ":2;E=" + overlap +
                                   ":5")}});
  rebuild_on(fx.dos, clock);
  const Bytes before = read_bytes(overlap);
  report_read_only_partitions(*qx);
  EXPECT_TRUE(says(message(msg::kFmtPartitionOverlaps, 'C', 1, 2))) << out.log;
  EXPECT_TRUE(says(message(msg::kFmtPartitionOverlaps, 'D', 2, 1))) << out.log;
  EXPECT_TRUE(says(message(msg::kFmtPartitionOverTable, 'E', 5))) << out.log;
  const std::string image = fs::canonical(overlap).string();
  const struct {
    const char* line;
    Flow flow;
  } changes[] = {
      {"co A:\\DOC\\X.TXT C:\\", Flow::drop_rest}, {"co A:\\DOC\\X.TXT D:\\", Flow::drop_rest},
      {"mo C:\\ONE.TXT D:\\", Flow::drop_rest},     {"co A:\\DOC\\X.TXT E:\\", Flow::drop_rest},
      {"de D:\\TWO.TXT", Flow::next},
  };
  for (const auto& c : changes) {
    start();
    EXPECT_EQ(run(c.line), c.flow) << c.line;
    EXPECT_TRUE(says(message(msg::kFmtImageReadOnly, image.c_str()))) << c.line;
  }
  EXPECT_TRUE(read_bytes(overlap) == before);
  // Read, they give their files.
  EXPECT_EQ(run("co D:\\TWO.TXT A:\\DOC\\"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("DOC/TWO.TXT"), "2");
  EXPECT_EQ(run("co E:\\FIVE.TXT A:\\DOC\\"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("DOC/FIVE.TXT"), "5");
}

}  // namespace
}  // namespace qx::test
