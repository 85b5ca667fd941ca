// Partitions of hard disk images: each FAT partition of a PC-9801 or IBM PC table is a drive
// of its own, the others are refused with their type, a write never leaves its partition, and
// the listing of `qx --partitions` shows them all.
#include <algorithm>

#include "dos/memory_image.hpp"
#include "dos/fat/partition_table.hpp"
#include "dos/host/image/image_drive.hpp"
#include "dos/host/image/partition_listing.hpp"
#include "unit/dos/fat/fat_test_util.hpp"
#include "unit/dos/fat/partitioned_images.hpp"

namespace qx::test {
namespace {

using dos::kOk;
using Why = dos::RefusedDrive::Why;

// Each test gets freshly built copies of both disks, so one test's writes cannot reach the next.
// The helpers take a Drive directly and hand back plain values: a list of names or a single
// status.
class PartitionTest : public FatTest {
 protected:
  PartitionTest() {
    pc98 = build_pc98_hdi(dir.path().string());
    ibm = build_mbr_disk(dir.path().string());
  }
  // Drive F: on partition `number` of `image`, through `drives`.
  std::unique_ptr<dos::Drive> open_on(dos::host::ImageDrives& drives, int letter,
                                    const std::string& image, int number,
                                    dos::RefusedDrive& refusal) {
    // Letters count from 0, so 2 is C: and 5 is F:. Partition 0 asks for the first FAT partition.
    // On a null result the reason is read from `refusal`.
    return drives.open(letter, image, number, conv, refusal);
  }
  // Names come in the order the search yields them. The attribute 0xFF lets the volume label
  // through as well, which is why the expected lists of a root start with FIRST, SECOND and the
  // like.
  std::vector<std::string> names(dos::Drive& d, const std::string& pattern) {
    std::vector<std::string> out;
    dos::FindRecord r;
    for (dos::Status e = d.find_first(pattern.c_str(), 0xFF, r); e == kOk; e = d.find_next(r)) {
      out.emplace_back(r.name);
    }
    return out;
  }
  // Creates the file, writes it in one call and closes it, and returns the first error met. A test
  // can therefore compare a single status whether the failure came from the create, the write or
  // the close.
  dos::Status put(dos::Drive& d, const std::string& file, const std::string& bytes) {
    std::unique_ptr<dos::File> h;
    std::size_t n = 0;
    dos::Status error = d.create(file.c_str(), 0, h);
    if (error == kOk) error = h->write(bytes.data(), bytes.size(), n);
    // A write may report success and still take fewer bytes than it was given, so the count is
    // checked too and a short write becomes a full disk.
    if (error == kOk && n != bytes.size()) error = dos::kDiskFull;
    // The file is closed even after a failed write, as long as there is one. The status of the
    // close counts only when nothing failed before it.
    dos::Status closed = kOk;
    if (h) closed = h->close();
    return error != kOk ? error : closed;
  }
  // fsck.fat of the partition at `offset` of the PC-9801 disk.
  bool pc98_clean(std::uint64_t offset, std::string& report) {
    // fsck.fat needs the volume at byte 0 of a file, so the partition is first copied out of the
    // container. Offsets are those of the disk, and the HDI header is added here. Every call
    // overwrites the same part.img.
    return fsck_clean(cut_out(pc98, kHdiHeader + offset, kPc98PartSize, path("part.img")),
                      &report);
  }

  std::string pc98, ibm;
};

// One row: which disk, which partition number, and the outcome. An empty `listed` means that a
// refusal is expected, and only then are `why` and `type` compared.
struct DriveCase {
  const char* name;
  bool pc98;
  int number;
  std::vector<std::string> listed;  // the root's names, when it is a drive
  Why why;
  const char* type;
};

TEST_F(PartitionTest, EachFatPartitionIsADriveAndTheOthersAreRefusedWithTheirType) {
  // Numbers follow the slots of the table, used or not: slot 5 of the PC-9801 disk exists but is
  // empty, while 17 lies beyond the table. On the IBM PC disk 1 to 4 are the slots of the main
  // record and logical partitions start at 5, so with one logical partition 6 does not exist.
  const DriveCase cases[] = {
      {"PC-9801 without a number: the first FAT partition", true, 0, {"FIRST", "ONE.TXT"}, {}, ""},
      {"PC-9801 partition 1", true, 1, {"FIRST", "ONE.TXT"}, {}, ""},
      {"PC-9801 partition 2", true, 2, {"SECOND", "TWO.TXT"}, {}, ""},
      {"PC-9801 FreeBSD", true, 3, {}, Why::other_file_system, "FreeBSD"},
      {"PC-9801 past the end", true, 4, {}, Why::past_end, "MS-DOS"},
      {"PC-9801 empty slot", true, 5, {}, Why::other_file_system, "empty"},
      {"PC-9801 beyond the table", true, 17, {}, Why::no_such_part, ""},
      {"IBM PC without a number", false, 0, {"PRIMARY", "PRIMARY.TXT"}, {}, ""},
      {"IBM PC primary", false, 1, {"PRIMARY", "PRIMARY.TXT"}, {}, ""},
      {"IBM PC extended", false, 2, {}, Why::other_file_system, "extended"},
      {"IBM PC Linux", false, 3, {}, Why::other_file_system, "Linux"},
      {"IBM PC empty slot", false, 4, {}, Why::other_file_system, "empty"},
      {"IBM PC logical", false, 5, {"LOGICAL", "LOGICAL.TXT"}, {}, ""},
      {"IBM PC no sixth", false, 6, {}, Why::no_such_part, ""},
  };
  for (const DriveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new set of drives for each row, so that no open image or refusal carries over. It is
    // declared before the drive and so outlives it.
    dos::host::ImageDrives drives;
    dos::RefusedDrive refusal;
    std::unique_ptr<dos::Drive> d = open_on(drives, 5, c.pc98 ? pc98 : ibm, c.number, refusal);
    if (!c.listed.empty()) {
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(names(*d, "F:\\*.*"), c.listed);
      continue;
    }
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(refusal.drive, 5);
    EXPECT_EQ(refusal.partition, c.number);
    EXPECT_EQ(refusal.why, c.why);
    EXPECT_EQ(refusal.type, c.type);
  }
  // A floppy has no table to number.
  dos::host::ImageDrives drives;
  dos::RefusedDrive refusal;
  EXPECT_EQ(open_on(drives, 5, image_2hd(), 1, refusal), nullptr);
  EXPECT_EQ(refusal.why, Why::not_divided);
}

// A partition that shares sectors with another or with a link of the table is a drive that is
// only read: every change is refused (19) and the image keeps every byte. Sound tables give
// no such drive.
TEST_F(PartitionTest, PartitionsOverAnotherOrOverTheTableAreOnlyRead) {
  // Partitions 1 and 2 share sectors 6144 to 10239. Partition 5 covers 18432 to 26623, and the
  // second link of the chain sits at 19456, within it.
  const std::string overlap = build_overlapping_disk(dir.path().string());
  const Bytes before = read_bytes(overlap);
  const struct {
    int number;
    std::vector<std::string> listed;
    int overlapped;  // 0: the table
  } cases[] = {
      {1, {"FIRST", "ONE.TXT"}, 2},
      {2, {"SECOND", "TWO.TXT"}, 1},
      {5, {"LOGICAL", "FIVE.TXT"}, 0},
      {0, {"FIRST", "ONE.TXT"}, 2},  // the first FAT partition, when none is named
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    dos::host::ImageDrives drives;
    dos::RefusedDrive refusal;
    std::unique_ptr<dos::Drive> d = open_on(drives, 5, overlap, c.number, refusal);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(names(*d, "F:\\*.*"), c.listed);
    EXPECT_EQ(put(*d, "F:\\NEW.TXT", "new"), dos::kWriteProtected);
    EXPECT_EQ(d->make_dir("F:\\NEWDIR"), dos::kWriteProtected);
    // Entry 0 of `listed` is the volume label and entry 1 the file, so this tries to delete the
    // file that is really there.
    EXPECT_EQ(d->remove_file(("F:\\" + c.listed[1]).c_str()), dos::kWriteProtected);
    ASSERT_EQ(drives.read_only().size(), 1u);
    EXPECT_EQ(drives.read_only()[0].drive, 5);
    // Asking for partition 0 is recorded under the number that was found, here 1.
    EXPECT_EQ(drives.read_only()[0].partition, c.number == 0 ? 1 : c.number);
    EXPECT_EQ(drives.read_only()[0].overlapped, c.overlapped);
  }
  // Compared once after the loop, so it covers the refused changes of all four rows.
  EXPECT_TRUE(read_bytes(overlap) == before);
  dos::host::ImageDrives sound;
  dos::RefusedDrive refusal;
  // Only the first pair is spelled out: it fixes the element type, which the bare braces after it
  // could not give. Each drive is gone before the next is opened.
  for (auto [image, number] : {std::pair{pc98, 1}, {pc98, 2}, {ibm, 1}, {ibm, 5}}) {
    std::unique_ptr<dos::Drive> d = open_on(sound, 5 + number, image, number, refusal);
    ASSERT_NE(d, nullptr) << image << " " << number;
  }
  EXPECT_TRUE(sound.read_only().empty());
}

// The two partitions touch: the first ends at cylinder 62, where the second begins. A stray write
// from one into the other would not show in the byte comparison, which expects both to change, so
// fsck.fat and the files read back have to show it.
TEST_F(PartitionTest, WritesThroughTwoDrivesOfOneImageStayInTheirPartitions) {
  const Bytes before = read_bytes(pc98);
  dos::host::ImageDrives drives;
  dos::RefusedDrive refusal;
  auto c = open_on(drives, 2, pc98, 1, refusal);
  auto d = open_on(drives, 3, pc98, 2, refusal);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(d, nullptr);
  // Both are written through the one open image: neither is locked out by the other.
  ASSERT_EQ(c->make_dir("C:\\DIR"), kOk);
  ASSERT_EQ(put(*c, "C:\\DIR\\BIG.DAT", std::string(3 * 1024 * 1024, 'c')), kOk);
  ASSERT_EQ(put(*d, "D:\\NEW.TXT", "new"), kOk);
  ASSERT_EQ(d->remove_file("D:\\TWO.TXT"), kOk);
  // A file larger than the partition fills it and stops at its end.
  EXPECT_NE(put(*d, "D:\\FULL.DAT", std::string(5 * 1024 * 1024, 'd')), kOk);
  // Removing the file gives its clusters back, and fsck.fat then checks a volume that was once
  // filled to the end.
  ASSERT_EQ(d->remove_file("D:\\FULL.DAT"), kOk);
  // Both drives are closed before the image is read again, so that the comparison sees their
  // finished work.
  c.reset();
  d.reset();

  const Bytes after = read_bytes(pc98);
  // This must stop the test on a mismatch: `same` below walks `after` by the length of `before`
  // and would run past a shorter file.
  ASSERT_EQ(after.size(), before.size());
  // Compares the bytes from `from` up to but not including `to`, counted from the start of the
  // disk, behind the HDI header.
  auto same = [&](std::uint64_t from, std::uint64_t to) {
    return std::equal(before.begin() + static_cast<std::ptrdiff_t>(kHdiHeader + from),
                      before.begin() + static_cast<std::ptrdiff_t>(kHdiHeader + to),
                      after.begin() + static_cast<std::ptrdiff_t>(kHdiHeader + from));
  };
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + kHdiHeader, after.begin()));
  EXPECT_TRUE(same(0, kPc98First)) << "the IPL and the table";
  // Cylinders 123 to 139, bytes 8564736 to 9748480 of the disk: the FreeBSD partition and the part
  // of the fourth one that the image holds.
  EXPECT_TRUE(same(kPc98Second + kPc98PartSize, kPc98Cylinders * kPc98Cylinder))
      << "the partitions after the two";
  // Both partitions must differ from before; otherwise the checks of untouched areas would also
  // pass if nothing had been written.
  EXPECT_FALSE(same(kPc98First, kPc98First + kPc98PartSize));
  EXPECT_FALSE(same(kPc98Second, kPc98Second + kPc98PartSize));
  std::string report;
  EXPECT_TRUE(pc98_clean(kPc98First, report)) << report;
  EXPECT_TRUE(pc98_clean(kPc98Second, report)) << report;
  std::string part = path("part.img");
  cut_out(pc98, kHdiHeader + kPc98First, kPc98PartSize, part);
  EXPECT_EQ(mtype(part, "::/DIR/BIG.DAT"), std::string(3 * 1024 * 1024, 'c'));
  cut_out(pc98, kHdiHeader + kPc98Second, kPc98PartSize, part);
  EXPECT_EQ(mtype(part, "::/NEW.TXT"), "new");
}

// The order of opening decides: `c` comes first on partition 2 and may write, `e` comes second and
// is refused. `d` is on partition 1 and is not affected, and the refusal of `e` does not cost `c`
// its right to write.
TEST_F(PartitionTest, OnePartitionUnderTwoDrivesIsWrittenThroughTheFirstOnly) {
  dos::host::ImageDrives drives;
  dos::RefusedDrive refusal;
  auto c = open_on(drives, 2, pc98, 2, refusal);
  auto d = open_on(drives, 3, pc98, 0, refusal);  // the first FAT partition: another volume
  auto e = open_on(drives, 4, pc98, 2, refusal);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(put(*d, "D:\\D.TXT", "d"), kOk);
  EXPECT_EQ(put(*e, "E:\\E.TXT", "e"), dos::kSharingViolation);
  EXPECT_EQ(put(*c, "C:\\C.TXT", "c"), kOk);
  // The second drive of the volume sees what the first one wrote.
  EXPECT_EQ(names(*e, "E:\\*.TXT"), (std::vector<std::string>{"TWO.TXT", "C.TXT"}));
}

// An image that records the bytes asked for.
class RecordingImage : public dos::fat::MemoryImage {
 public:
  using MemoryImage::MemoryImage;
  // The end of the request is noted before the read is tried, so a read that fails counts as well.
  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    furthest = std::max(furthest, offset + out.size());
    return MemoryImage::read_at(offset, out);
  }
  std::uint64_t furthest = 0;
};

TEST_F(PartitionTest, APartitionPastTheImageIsNeverRead) {
  // The raw disk cut after the FreeBSD partition: the fourth partition lies wholly outside.
  Bytes disk = read_bytes(pc98);
  // The reader under test takes a raw disk, so the container's header goes first; only then do
  // cylinder offsets match positions in the vector.
  disk.erase(disk.begin(), disk.begin() + kHdiHeader);
  // The fourth partition starts at cylinder 131, so byte 131 * 69632 = 9121792 is the first one
  // cut off.
  disk.resize(131 * kPc98Cylinder);
  RecordingImage file(disk);
  std::optional<dos::fat::DiskLayout> layout = dos::fat::read_layout(file);
  ASSERT_TRUE(layout);
  dos::fat::Disk d(file, *layout);
  dos::fat::PartitionTable table = dos::fat::read_partition_table(d);
  ASSERT_EQ(table.kind, dos::fat::TableKind::pc98);
  const dos::fat::Partition* p = dos::fat::find_partition(table, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->use, dos::fat::PartitionUse::past_end);
  EXPECT_LE(file.furthest, disk.size());
  // The third partition starts at 123 * 69632 = 8564736, and the bound allows one 512-byte sector
  // there, up to 8565248.
  EXPECT_LE(file.furthest, 123 * kPc98Cylinder + 512) << "nothing after the third partition's start";
}

TEST_F(PartitionTest, AConfinedDiskReadsAndWritesItsPartitionOnly) {
  dos::fat::MemoryImage file(Bytes(8192, 0));
  dos::fat::DiskLayout layout;
  layout.data_size = 8192;
  dos::fat::Disk d(file, layout);
  // Start and length, so the open range is 1024 to 3071. With two bytes at a time, 3070 is the
  // last offset that fits; 3071 would need byte 3072. Offset 8190 is within the disk and still
  // refused.
  d.confine(1024, 2048);
  Bytes two(2, 0xAB);
  const struct {
    std::uint64_t offset;
    bool inside;
  } cases[] = {{1023, false}, {1024, true}, {3070, true}, {3071, false}, {3072, false},
               {0, false},    {8190, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(d.write(c.offset, two), c.inside);
    EXPECT_EQ(d.read(c.offset, two), c.inside);
  }
  d.confine(0, 8192);  // never wider again
  EXPECT_FALSE(d.write(0, two));
  // Two writes went through, at 1024 and 3070, with two bytes each. A count above 4 would mean
  // that a refused write had left something behind.
  EXPECT_EQ(std::count(file.bytes().begin(), file.bytes().end(), 0xAB), 4);
}

// The whole text is compared, columns included. Empty slots get no line but keep their number, so
// the IBM PC list goes from 3 to 5. Names are printed as UTF-8, and the escape character in the
// FreeBSD name comes out as a question mark.
TEST_F(PartitionTest, TheListingShowsEveryPartitionWithItsTypeAndName) {
  std::string out, error;
  ASSERT_TRUE(dos::host::list_partitions(pc98, conv, out, error)) << error;
  EXPECT_EQ(out,
            "container: FDI/HDI, 9748480 bytes of disk\n"
            "PC-9801 partition table (512-byte sectors, 8 heads, 17 sectors per track)\n"
            " no  type                        start       size  usable                         name\n"
            "  1  FAT16                       69632    4.1 MiB  yes                            MS-DOS 6.20\n"
            "  2  FAT16                     4317184    4.1 MiB  yes                            "
            "\xEF\xBE\x83\xEF\xBE\x9E\xEF\xBD\xB0\xEF\xBE\x80 \xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\n"
            "  3  FreeBSD                   8564736  544.0 KiB  no (no FAT volume)             FreeBSD?[31m\n"
            "  4  MS-DOS                    9121792   24.6 MiB  no (past the image's end)      TOO LONG\n");
  // Starts are bytes from the beginning of the disk, also for logical partitions: the extended one
  // begins at sector 10240 and its entry says 2048, so partition 5 is at 12288 * 512 = 6291456.
  ASSERT_TRUE(dos::host::list_partitions(ibm, conv, out, error)) << error;
  EXPECT_EQ(out,
            "container: raw, 10485760 bytes of disk\n"
            "IBM PC partition table (master boot record, 512-byte sectors)\n"
            " no  type                        start       size  usable                         name\n"
            "  1  FAT16                     1048576    4.0 MiB  yes\n"
            "  2  extended                  5242880    5.0 MiB  no (holds logical partitions)\n"
            "  3  Linux                      524288  256.0 KiB  no (no FAT volume)\n"
            "  5  FAT16                     6291456    4.0 MiB  yes\n");
  ASSERT_TRUE(
      dos::host::list_partitions(build_overlapping_disk(dir.path().string()), conv, out, error))
      << error;
  EXPECT_EQ(out,
            "container: raw, 16777216 bytes of disk\n"
            "IBM PC partition table (master boot record, 512-byte sectors)\n"
            " no  type                        start       size  usable                         name\n"
            "  1  FAT16                     1048576    4.0 MiB  read only (overlaps 2)\n"
            "  2  FAT16                     3145728    4.0 MiB  read only (overlaps 1)\n"
            "  3  extended                  8388608    8.0 MiB  no (holds logical partitions)\n"
            "  5  FAT16                     9437184    4.0 MiB  read only (overlaps the table)\n");
  // An undivided floppy is a success with its own text, 1024 * 8 * 2 * 77 = 1261568 bytes; a file
  // that does not exist is a failure.
  ASSERT_TRUE(dos::host::list_partitions(image_2hd(), conv, out, error)) << error;
  EXPECT_EQ(out,
            "container: raw, 1261568 bytes of disk\n"
            "no partition table: the whole disk is one FAT12 volume (usable)\n");
  EXPECT_FALSE(dos::host::list_partitions(path("missing.hdi"), conv, out, error));
}

}  // namespace
}  // namespace qx::test
