// The FAT is read as it is needed: a table larger than its cache keeps every change until it is
// written and reads back what was set; mounting and listing read a few sectors, whatever the
// size of the FAT; the whole table is read once, at the first change.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dos/errors.hpp"
#include "dos/fat/disk.hpp"
#include "dos/fat/fat_table.hpp"
#include "dos/memory_image.hpp"
#include "dos/fat/volume.hpp"
#include "dos/fat/volume_location.hpp"
#include "support/temp_dir.hpp"
#include "unit/dos/fat/image_builder.hpp"

namespace qx::test {
namespace {

using dos::fat::FatLayout;
using dos::fat::FatTable;

// A real image held in memory that counts the bytes read from it.
class CountingImage : public dos::fat::MemoryImage {
 public:
  using MemoryImage::MemoryImage;
  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    bytes_read += out.size();
    return MemoryImage::read_at(offset, out);
  }
  std::uint64_t bytes_read = 0;
};

struct Format {
  const char* name;
  std::uint32_t kib;
  std::vector<std::string> options;
  int bits;
};

const std::vector<Format>& formats() {
  static const std::vector<Format> all = {
      // 1024-byte sectors: FAT12 entries straddle the sectors' edges.
      {"fat12", 1232, {"-S", "1024", "-s", "1", "-F", "12"}, 12},
      {"fat16", 16384, {"-s", "1", "-F", "16"}, 16},
      {"fat32", 40960, {"-s", "1", "-F", "32"}, 32},
  };
  return all;
}

class FatOnDemandTest : public ::testing::Test {
 protected:
  Bytes image_of(const Format& f) {
    const std::string path = (dir.path() / f.name).string();
    make_fat(path, f.kib, f.options);
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(std::size_t{f.kib} << 10);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(in) << path;
    return bytes;
  }
  TempDir dir;
};

TEST_F(FatOnDemandTest, ATableLargerThanItsCacheKeepsEveryChangeUntilItIsWritten) {
  for (const Format& f : formats()) {
    SCOPED_TRACE(f.name);
    CountingImage image(image_of(f));
    std::optional<dos::fat::DiskLayout> dl = dos::fat::read_layout(image);
    ASSERT_TRUE(dl);
    dos::fat::Disk disk(image, *dl);
    std::optional<dos::fat::VolumePlace> place = dos::fat::locate_volume(disk);
    ASSERT_TRUE(place);
    const FatLayout& l = place->layout;
    ASSERT_EQ(l.bits, f.bits);
    const std::uint64_t first = place->offset + l.fat_offset;
    // 16 sectors of cache: every table here is larger.
    FatTable table(l, disk, first, 0);
    const std::uint32_t before = table.free_count();
    std::map<std::uint32_t, std::uint32_t> set;
    // A link in every few clusters over the whole table, sectors far apart taken in turn.
    const std::uint32_t step = l.bits == 12 ? 3 : 97;
    // From cluster 5 on: the root directory of FAT32 lies in cluster 2.
    for (std::uint32_t c = 5; c + step <= table.last_cluster(); c += step) {
      const std::uint32_t value = (c / step) % 5 == 0 ? table.end_mark() : c + step;
      table.set(c, value);
      set[c] = value;
    }
    // Cluster 4 (FAT12: the byte shared with cluster 5) keeps its half right.
    EXPECT_EQ(table.get(4), 0u);
    for (const auto& [c, v] : set) ASSERT_EQ(table.get(c), v) << c;
    EXPECT_EQ(table.free_count(), before - set.size());
    EXPECT_FALSE(table.read_failed());
    // Written into both copies, read by a fresh table: the same links.
    for (std::uint32_t s : table.take_dirty_sectors()) {
      for (std::uint32_t k = 0; k < l.fat_count; ++k) {
        ASSERT_TRUE(disk.write(first + k * l.fat_bytes + std::uint64_t{s} * l.sector_size,
                               table.sector(s)));
      }
    }
    FatTable fresh(l, disk, first, 0);
    for (std::uint32_t c = 3; c <= fresh.last_cluster(); ++c) {
      auto it = set.find(c);
      ASSERT_EQ(fresh.get(c), it == set.end() ? 0u : it->second) << c;
    }
    EXPECT_EQ(fresh.free_count(), before - set.size());
    EXPECT_TRUE(fresh.same_as_copy(first + l.fat_bytes));
    EXPECT_TRUE(fresh.first_entries_sound());
    // Chains that end at an end mark from heads no one links to: sound.
    EXPECT_TRUE(fresh.sound());
    std::vector<std::uint32_t> chain;
    EXPECT_TRUE(fresh.chain(5, chain));
    EXPECT_FALSE(chain.empty());
  }
}

TEST_F(FatOnDemandTest, MountingAndListingReadAFewSectorsAndTheFirstChangeReadsTheWholeTable) {
  for (const Format& f : formats()) {
    SCOPED_TRACE(f.name);
    CountingImage image(image_of(f));
    std::unique_ptr<dos::fat::Volume> v = dos::fat::Volume::mount(image, dos::kOk);
    ASSERT_NE(v, nullptr);
    const FatLayout& l = v->layout();
    dos::fat::Directory root;
    v->read_directory(v->root(), root);
    EXPECT_TRUE(root.sound);
    // Boot sector, the FAT's first and last sectors, the root directory: a few KiB, however
    // large the FAT (64 KiB and 320 KiB for the larger two).
    EXPECT_LE(image.bytes_read, 8 * std::uint64_t{l.sector_size} + root.bytes.size());
    const std::uint64_t listed = image.bytes_read;
    EXPECT_EQ(v->can_write(), dos::kOk);
    EXPECT_GE(image.bytes_read - listed, l.fat_bytes * l.fat_count);
    const std::uint64_t checked = image.bytes_read;
    EXPECT_EQ(v->can_write(), dos::kOk);
    EXPECT_EQ(image.bytes_read, checked);
  }
}

TEST_F(FatOnDemandTest, CopiesThatDifferAreFoundAtTheFirstChange) {
  const Format& f = formats()[1];
  Bytes bytes = image_of(f);
  {
    dos::fat::MemoryImage probe(bytes);
    std::unique_ptr<dos::fat::Volume> v = dos::fat::Volume::mount(probe, dos::kOk);
    ASSERT_NE(v, nullptr);
    // The last byte of the second copy differs.
    bytes[v->layout().fat_offset + 2 * v->layout().fat_bytes - 1] ^= 0xFF;
  }
  dos::fat::MemoryImage image(bytes);
  std::unique_ptr<dos::fat::Volume> v = dos::fat::Volume::mount(image, dos::kOk);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->can_write(), dos::kWriteProtected);
}

}  // namespace
}  // namespace qx::test
