// Which images open and how: the FAT width as the Linux kernel and mtools take it (a FAT32
// parameter block is FAT32 whatever its cluster count), damaged reserved FAT entries making an
// image read only like any other damage, and the reason an image that gives no drive is named
// with. Images are made by mkfs.fat, checked by fsck.fat and damaged here. (mtools lists a
// FAT32 of few clusters but does not write it, so the drive writes the first file itself.)
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "unit/dos/fat/fat_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

std::uint32_t le16_at(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// The first bytes of a file; one byte of it changed in place.
Bytes head_of(const std::string& image, std::size_t count) {
  Bytes b(count);
  std::FILE* f = std::fopen(image.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f != nullptr) {
    EXPECT_EQ(std::fread(b.data(), 1, count, f), count);
    std::fclose(f);
  }
  return b;
}
void patch(const std::string& image, std::size_t at, std::uint8_t value) {
  std::FILE* f = std::fopen(image.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fseek(f, static_cast<long>(at), SEEK_SET), 0);
  ASSERT_EQ(std::fputc(value, f), value);
  ASSERT_EQ(std::fclose(f), 0);
}
timespec modified(const std::string& image) {
  struct stat st {};
  EXPECT_EQ(::stat(image.c_str(), &st), 0);
  return st.st_mtim;
}
std::uint32_t le32_at(const Bytes& b, std::size_t at) {
  return le16_at(b, at) | le16_at(b, at + 2) << 16;
}

// Where the FAT copies of an unpartitioned image lie, from its boot sector.
struct Fats {
  std::size_t first = 0;
  std::size_t size = 0;
  int count = 0;
};
Fats fats_of(const Bytes& b) {
  const std::size_t sector = le16_at(b, 11);
  std::size_t per_fat = le16_at(b, 22);
  if (per_fat == 0) per_fat = le32_at(b, 36);
  return {le16_at(b, 14) * sector, per_fat * sector, b[16]};
}

struct Kind {
  const char* name;
  std::uint32_t kib;
  std::vector<std::string> options;
  int bits;
};

// A FAT32 of 16 MiB has about 32,000 clusters: by the count alone it would be FAT16.
const Kind kKinds[] = {
    {"FAT12 floppy", 1440, {"-F", "12"}, 12},
    {"FAT16", 16 * 1024, {"-F", "16"}, 16},
    {"FAT32 with few clusters", 16 * 1024, {"-F", "32"}, 32},
    {"FAT32", 40 * 1024, {"-F", "32", "-s", "1"}, 32},
};

class VolumeKindTest : public FatTest {
 protected:
  std::string make(const Kind& k) {
    std::string image = path("kind.img");
    make_fat(image, k.kib, k.options);
    drive = dos::host::open_image_drive(5, image, conv);
    EXPECT_NE(drive, nullptr) << k.name;
    if (drive) {
      EXPECT_EQ(write_file("F:\\OLD.TXT", "old text"), kOk) << k.name;
    }
    files.clear();
    drive.reset();
    return image;
  }
};

TEST_F(VolumeKindTest, EveryImageThatMtoolsListsOpensAndIsWrittenSoundly) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const std::string image = make(k);
    open_drive(image);
    EXPECT_EQ(list("F:\\*.*", 0), std::vector<std::string>{"OLD.TXT"});
    EXPECT_EQ(read_all("F:\\OLD.TXT"), "old text");
    ASSERT_EQ(drive->make_dir("F:\\NEW"), kOk);
    ASSERT_EQ(write_file("F:\\NEW\\BIG.TXT", std::string(70000, 'b')), kOk);
    files.clear();
    drive.reset();
    std::string report;
    EXPECT_TRUE(fsck_clean(image, &report)) << report;
    open_drive(image);
    EXPECT_EQ(read_all("F:\\NEW\\BIG.TXT"), std::string(70000, 'b'));
  }
}

// The first two FAT entries hold the media byte (the other bits set) and an end mark. Where
// either is damaged in every copy, the image is read but never written, as fsck.fat gives up
// on it and mtools refuses it. The clean-shutdown flag of FAT16 and FAT32 is no damage.
TEST_F(VolumeKindTest, DamagedReservedFatEntriesMakeTheImageReadOnly) {
  struct Damage {
    const char* name;
    std::size_t byte;  // of entry 0 and 1, in bytes from the FAT's start
    std::uint8_t value;
    bool read_only;
  };
  const Damage damages[] = {
      {"another media byte", 0, 0xFA, true},
      {"entry 0 without its high bits", 1, 0x00, true},
      {"entry 1 no end mark", 2, 0x00, true},
      {"entry 1 of FAT16 and FAT32 not clean", 3, 0x7F, false},
  };
  for (const Kind& k : kKinds) {
    if (k.kib > 16 * 1024) continue;  // the wide FAT32 is FAT32 by both rules alike
    for (const Damage& d : damages) {
      if (k.bits == 12 && d.byte == 3) continue;  // FAT12 has no flags
      SCOPED_TRACE(std::string(k.name) + ": " + d.name);
      const std::string image = make(k);
      const Fats f = fats_of(head_of(image, 512));
      std::size_t at = d.byte;
      std::uint8_t value = d.value;
      if (k.bits == 32 && d.byte >= 2) {  // entries of 4 bytes, the flags in bits 27 and 26
        at = d.byte == 2 ? 4 : 7;
        if (d.byte == 3) value = 0x07;
      }
      for (int copy = 0; copy < f.count; ++copy) patch(image, f.first + copy * f.size + at, value);
      const timespec before = modified(image);
      open_drive(image);
      EXPECT_EQ(read_all("F:\\OLD.TXT"), "old text");
      EXPECT_EQ(drive->make_dir("F:\\NEW"), d.read_only ? dos::kWriteProtected : kOk);
      files.clear();
      drive.reset();
      const timespec after = modified(image);
      EXPECT_EQ(d.read_only, after.tv_sec == before.tv_sec && after.tv_nsec == before.tv_nsec);
    }
  }
}

// An image that gives no drive says why: nothing that looks like a FAT volume, a volume that
// declares more sectors than the file holds (a file cut short), sizes no volume has.
TEST_F(VolumeKindTest, AnImageThatGivesNoDriveSaysWhy) {
  using Problem = dos::RefusedDrive::Why;
  struct Case {
    const char* name;
    void (*spoil)(const std::string& image);
    Problem problem;
  };
  const Case cases[] = {
      {"zeros", [](const std::string& image) { ASSERT_EQ(::truncate(image.c_str(), 0), 0);
                                                ASSERT_EQ(::truncate(image.c_str(), 1 << 20), 0); },
       Problem::no_file_system},
      {"cut short", [](const std::string& image) { ASSERT_EQ(::truncate(image.c_str(), 8 << 20), 0); },
       Problem::too_large},
      {"no sectors per cluster", [](const std::string& image) { patch(image, 13, 0); },
       Problem::damaged},
      {"root cluster beyond the volume", [](const std::string& image) { patch(image, 47, 0x7F); },
       Problem::damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = make(kKinds[2]);  // FAT32
    c.spoil(image);
    dos::host::ImageDrives images;
    dos::RefusedDrive refusal;
    EXPECT_EQ(images.open(5, image, 0, conv, refusal), nullptr);
    EXPECT_EQ(refusal.why, c.problem);
    EXPECT_EQ(refusal.drive, 5);
  }
}

}  // namespace
}  // namespace qx::test
