// Every container and disk layout is read, and written so that fsck.fat finds the volume clean.
#include "unit/dos/fat/fat_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

// Takes one FAT volume, made and filled by outside tools, through every container kind and back.
// build wraps the volume, the drive under test reads and changes the image, and extract unwraps it
// so that fsck.fat and mtools can judge the result independently. Both switches must agree on each
// kind's layout, and build must run before extract, which relies on the volume size that build
// records.
enum class Kind { raw, fdi, d88, d88_shuffled, hdi, nhd, raw_hdd, hdi_256 };

struct Case {
  const char* name;
  Kind kind;
};

const Case kCases[] = {
    {"raw 2HD", Kind::raw},
    {"FDI 2HD", Kind::fdi},
    {"D88 2HD", Kind::d88},
    {"D88 shuffled", Kind::d88_shuffled},
    {"HDI", Kind::hdi},
    {"NHD", Kind::nhd},
    {"raw hard disk", Kind::raw_hdd},
    {"HDI 256-byte sectors", Kind::hdi_256},
};

constexpr Geometry k2hd{1024, 8, 2};
constexpr Geometry kHdd{512, 17, 8};
constexpr Geometry kSasi{256, 33, 8};
constexpr std::uint32_t kHddKib = 10240;

class ContainerTest : public FatTest {
 protected:
  bool floppy(Kind k) const {
    return k == Kind::raw || k == Kind::fdi || k == Kind::d88 || k == Kind::d88_shuffled;
  }

  // The volume with its files, wrapped as `k`; the image's path.
  std::string build(Kind k) {
    std::string volume = path("volume.img");
    if (floppy(k)) {
      make_2hd(volume, "PC98DISK");
    } else {
      make_fat(volume, kHddKib, {"-F", "16", "-s", "4", "-n", "HARDDISK"});
    }
    mcopy_in(volume, host_file("README.TXT", "hello\r\n"), "::/README.TXT");
    mmd(volume, "::/DOC");
    mcopy_in(volume, host_file("MEMO.TXT", std::string(5000, 'm')), "::/DOC/MEMO.TXT");
    Bytes v = read_bytes(volume);
    // A partitioned image holds more than the volume, so extract needs this size to know where to
    // stop.
    volume_bytes = v.size();
    Bytes out;
    switch (k) {
      case Kind::raw:
        out = v;
        break;
      case Kind::fdi:
        out = fdi_of(v, k2hd);
        break;
      case Kind::d88:
        out = d88_of(v, k2hd);
        break;
      case Kind::d88_shuffled:
        // Each of the track's eight sector numbers appears once, but out of order, so a reader
        // that takes a sector's position for its number gets the wrong data.
        out = d88_of(v, k2hd, {1, 4, 7, 2, 5, 8, 3, 6});
        break;
      case Kind::hdi:
        out = fdi_of(partitioned(v, kHdd), kHdd);
        break;
      case Kind::nhd:
        out = nhd_of(partitioned(v, kHdd), kHdd);
        break;
      case Kind::raw_hdd:
        out = partitioned(v, kHdd);
        break;
      case Kind::hdi_256:
        out = fdi_of(partitioned(v, kSasi), kSasi);
        break;
    }
    std::string image = path("image.bin");
    write_bytes(image, out);
    return image;
  }

  // The volume back out of its container, in a file for fsck.fat and mtools.
  std::string extract(Kind k, const std::string& image) {
    Bytes b = read_bytes(image);
    Bytes v;
    switch (k) {
      case Kind::raw:
        v = b;
        break;
      case Kind::fdi:
        v.assign(b.begin() + 4096, b.end());
        break;
      case Kind::d88:
      case Kind::d88_shuffled:
        v = raw_of_d88(b, k2hd);
        break;
      case Kind::hdi:
        // The 4096 bytes in front are the container's header, as for FDI; NHD below has 512. What
        // remains is a whole disk, from which volume_of cuts the partition.
        v = volume_of(Bytes(b.begin() + 4096, b.end()), kHdd, volume_bytes);
        break;
      case Kind::nhd:
        v = volume_of(Bytes(b.begin() + 512, b.end()), kHdd, volume_bytes);
        break;
      case Kind::raw_hdd:
        v = volume_of(b, kHdd, volume_bytes);
        break;
      case Kind::hdi_256:
        v = volume_of(Bytes(b.begin() + 4096, b.end()), kSasi, volume_bytes);
        break;
    }
    std::string out = path("extracted.img");
    write_bytes(out, v);
    return out;
  }

  std::size_t volume_bytes = 0;
};

TEST_F(ContainerTest, EachContainerIsListedReadAndWrittenCleanly) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string image = build(c.kind);
    open_drive(image);
    // The default mask lets the volume label and directories through, so the label comes first in
    // the list. The last check of the loop uses mask 0, which leaves ordinary files only.
    EXPECT_EQ(list("F:\\*.*"), (std::vector<std::string>{floppy(c.kind) ? "PC98DISK" : "HARDDISK",
                                                         "README.TXT", "DOC"}));
    EXPECT_EQ(read_all("F:\\README.TXT"), "hello\r\n");
    EXPECT_EQ(read_all("F:\\DOC\\MEMO.TXT"), std::string(5000, 'm'));
    dos::DiskFree free{};
    ASSERT_EQ(drive->disk_free("F:\\DOC\\", free), kOk);
    // Only the product is compared, which is the cluster size: on the hard disks -s 4 gives 4 ×
    // 512 = 2048, even where the container's own sectors have 256 bytes.
    EXPECT_EQ(free.bytes_per_sector * free.sectors_per_cluster, floppy(c.kind) ? 1024u : 2048u);

    std::string data(70000, 'x');
    // 70000 bytes need 69 clusters of 1024 or 35 of 2048, so the file's chain is long. The letters
    // repeat every 26 bytes, which divides neither size, so neighbouring clusters that changed
    // places would show.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(drive->make_dir("F:\\DOC\\NEW"), kOk);
    ASSERT_EQ(write_file("F:\\DOC\\NEW\\DATA.BIN", data), kOk);
    ASSERT_EQ(drive->remove_file("F:\\README.TXT"), kOk);
    // The open files go before the drive they belong to, and both go before extract reads the
    // image, so that it sees the finished state.
    files.clear();
    drive.reset();  // the image is closed and unlocked

    std::string volume = extract(c.kind, image);
    std::string report;
    EXPECT_TRUE(fsck_clean(volume, &report)) << report;
    EXPECT_EQ(mtype(volume, "::/DOC/NEW/DATA.BIN"), data);
    // Opening the image again shows that the changes are read back from the file and not from
    // anything the first drive still held.
    open_drive(image);
    EXPECT_EQ(read_all("F:\\DOC\\NEW\\DATA.BIN"), data);
    EXPECT_EQ(list("F:\\*.*", 0), (std::vector<std::string>{}));
  }
}

}  // namespace
}  // namespace qx::test
