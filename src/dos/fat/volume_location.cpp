/*
 * Finds the FAT volume by trying the cheapest reading of the disk first: a boot sector at offset
 * 0, then a floppy known by its size and first FAT bytes, then a partition table. Each candidate
 * start counts only if a boot sector parses there, which is also what weeds out wrong guesses of
 * sector size and geometry.
 */
#include "dos/fat/volume_location.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "dos/fat/bytes.hpp"

namespace qx::dos::fat {
namespace {

constexpr std::size_t kBootRead = 512;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kMaxEntries = 16;

// Geometries of PC-9801 hard disks, tried in turn when the container does not give one
// (heads, sectors per track).
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 5> kGeometries = {{
    {8, 17},
    {8, 33},
    {8, 32},
    {16, 63},
    {4, 33},
}};
constexpr std::array<std::uint32_t, 3> kSectorSizes = {512, 256, 1024};

// `room` is the number of bytes from `offset` that the volume may fill, which the parser receives
// along with the sector.
std::optional<FatLayout> boot_at(Disk& disk, std::uint64_t offset, std::uint64_t room) {
  std::array<std::uint8_t, kBootRead> boot{};
  if (offset >= disk.size() || disk.size() - offset < boot.size()) return std::nullopt;
  if (!disk.read(offset, boot)) return std::nullopt;
  return parse_boot_sector(boot, room);
}

std::optional<FatLayout> floppy_without_bpb(Disk& disk) {
  std::optional<FloppyGuess> guess = floppy_of_size(disk.size());
  std::array<std::uint8_t, 3> fat{};
  if (!guess || !disk.read(guess->fat_offset, fat)) return std::nullopt;
  // The size alone is weak evidence, so the FAT must also begin with the expected media byte and
  // two 0xFF bytes.
  if (fat[0] != guess->layout.media || fat[1] != 0xFF || fat[2] != 0xFF) return std::nullopt;
  return guess->layout;
}

// The entries of the partition table in the disk's second sector: the first whose start holds
// a FAT boot sector.
std::optional<VolumePlace> partition(Disk& disk, std::uint32_t sector, std::uint32_t heads,
                                     std::uint32_t spt) {
  std::array<std::uint8_t, kEntrySize * kMaxEntries> table{};
  // The table is read from one sector only: 256-byte sectors give 8 entries, while 512 and 1024
  // give the full 16.
  std::size_t bytes = std::min<std::size_t>(table.size(), sector);
  if (disk.size() < 2ull * sector || !disk.read(sector, std::span(table).first(bytes))) return {};
  for (std::size_t i = 0; i + kEntrySize <= bytes; i += kEntrySize) {
    std::span<const std::uint8_t> e = std::span(table).subspan(i, kEntrySize);
    if (e[0] == 0) continue;  // an unused entry
    // Turns cylinder, head and sector into a sector number. With 8 heads and 17 sectors per track,
    // cylinder 1, head 0, sector 0 is (1 * 8 + 0) * 17 + 0 = 136, or byte 69632 with 512-byte
    // sectors.
    std::uint64_t start = (static_cast<std::uint64_t>(le16(e, 10)) * heads + e[9]) * spt + e[8];
    // The end cylinder is included, hence the added 1: end cylinder 152 gives 153 * 8 * 17 = 20808
    // sectors.
    std::uint64_t end = (static_cast<std::uint64_t>(le16(e, 14)) + 1) * heads * spt;
    start *= sector;
    end = std::min<std::uint64_t>(end * sector, disk.size());
    // Offset 0 has been tried before the table is read, and an entry that starts beyond the disk
    // has no room left after the clipping.
    if (start == 0 || start >= end) continue;
    if (std::optional<FatLayout> l = boot_at(disk, start, end - start))
      return VolumePlace{start, *l};
  }
  return std::nullopt;
}

}  // namespace

std::optional<VolumePlace> locate_volume(Disk& disk) {
  if (std::optional<FatLayout> l = boot_at(disk, 0, disk.size())) return VolumePlace{0, *l};
  if (std::optional<FatLayout> l = floppy_without_bpb(disk)) return VolumePlace{0, *l};
  const DiskLayout& d = disk.layout();
  std::vector<std::uint32_t> sizes(kSectorSizes.begin(), kSectorSizes.end());
  if (d.sector_size != 0) sizes = {d.sector_size};
  for (std::uint32_t sector : sizes) {
    // A geometry given by the container is trusted alone; the list of guesses is used only without
    // one.
    if (d.heads != 0 && d.sectors_per_track != 0) {
      if (auto p = partition(disk, sector, d.heads, d.sectors_per_track)) return p;
      continue;
    }
    for (auto [heads, spt] : kGeometries) {
      if (auto p = partition(disk, sector, heads, spt)) return p;
    }
  }
  return std::nullopt;
}

}  // namespace qx::dos::fat
