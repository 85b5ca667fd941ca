/*
 * Reads the parameter block of a FAT boot sector, checks it and derives byte offsets, the cluster
 * count and the FAT width. Both entry points fill a Params, one from the sector's bytes and one
 * from a table of floppy formats, and hand it to layout_of, so both kinds of volume pass the same
 * checks. A refusal carries a reason, which parse_boot_sector passes on and floppy_of_size drops.
 */
#include "dos/fat/boot_sector.hpp"

#include <array>

#include "dos/fat/bytes.hpp"

namespace qx::dos::fat {
namespace {

constexpr std::uint32_t kMaxFat12Clusters = 4084;
constexpr std::uint32_t kMaxFat16Clusters = 65524;
constexpr std::size_t kDirEntry = 32;

struct Params {
  std::uint32_t sector_size, sectors_per_cluster, reserved, fats, root_entries;
  std::uint64_t total_sectors;
  std::uint32_t sectors_per_fat;
  std::uint8_t media;
  std::uint32_t root_cluster;
};

// Holds either a layout with the problem none, or no layout and the reason for it.
struct Checked {
  std::optional<FatLayout> layout;
  VolumeProblem problem = VolumeProblem::none;
};

Checked bad() { return {std::nullopt, VolumeProblem::bad_parameters}; }

// `fat32`: the parameter block is FAT32's, which decides the width.
Checked layout_of(const Params& p, std::uint64_t room, bool fat32) {
  if (p.sector_size < 128 || p.sector_size > 4096 || !is_power_of_two(p.sector_size)) return bad();
  if (!is_power_of_two(p.sectors_per_cluster) || p.sectors_per_cluster > 128) return bad();
  if (p.reserved == 0 || p.fats == 0 || p.fats > 4 || p.sectors_per_fat == 0) return bad();
  if (p.media < 0xF0) return bad();
  FatLayout l;
  l.sector_size = p.sector_size;
  l.sectors_per_cluster = p.sectors_per_cluster;
  l.cluster_size = p.sector_size * p.sectors_per_cluster;
  // 128 sectors of 512 bytes make exactly 65536 and pass; 128 sectors of 1024 bytes are refused.
  if (l.cluster_size > 65536) return bad();
  l.fat_count = p.fats;
  l.fat_offset = static_cast<std::uint64_t>(p.reserved) * p.sector_size;
  // FAT32 gives this count as a full 32-bit number, so the product needs 64 bits.
  l.fat_bytes = static_cast<std::uint64_t>(p.sectors_per_fat) * p.sector_size;
  l.root_offset = l.fat_offset + l.fat_bytes * p.fats;
  l.root_entries = p.root_entries;
  std::uint64_t root_bytes = static_cast<std::uint64_t>(p.root_entries) * kDirEntry;
  // The root directory takes whole sectors: 20 entries are 640 bytes, which become 1024 with
  // 512-byte sectors.
  root_bytes = (root_bytes + p.sector_size - 1) / p.sector_size * p.sector_size;
  l.data_offset = l.root_offset + root_bytes;
  l.volume_bytes = p.total_sectors * p.sector_size;
  if (l.volume_bytes > room) return {std::nullopt, VolumeProblem::beyond_image};
  // This also keeps the unsigned subtraction below from wrapping.
  if (l.data_offset >= l.volume_bytes) return bad();
  std::uint64_t clusters = (l.volume_bytes - l.data_offset) / l.cluster_size;
  // The upper bound makes the cast to 32 bits lossless.
  if (clusters == 0 || clusters > 0x0FFFFFF5) return bad();
  l.cluster_count = static_cast<std::uint32_t>(clusters);
  if (fat32) {
    l.bits = 32;
  } else if (clusters <= kMaxFat16Clusters) {
    // 4084 clusters give 12 bits and 4085 give 16; 65525 are refused unless the block is FAT32's.
    l.bits = clusters <= kMaxFat12Clusters ? 12 : 16;
  } else {
    return bad();  // more clusters than a FAT16 parameter block can have
  }
  l.media = p.media;
  if (l.bits == 32) {
    // valid_cluster reads cluster_count, which must be set by now. A FAT32 root is a cluster
    // chain, so a fixed root table contradicts it.
    if (p.root_entries != 0 || !l.valid_cluster(p.root_cluster)) return bad();
    l.root_cluster = p.root_cluster;
  } else if (p.root_entries == 0) {
    return bad();
  }
  // The FAT must hold an entry for every cluster.
  std::uint64_t fat_needed = ((static_cast<std::uint64_t>(clusters) + 2) * l.bits + 7) / 8;
  // Two reserved entries precede cluster 2, and the bits round up to whole bytes. The 1.44 MB
  // format has 2847 clusters: 2849 entries of 12 bits need 4274 bytes, and its 9 sectors hold
  // 4608.
  if (l.fat_bytes < fat_needed) return bad();
  return {l, VolumeProblem::none};
}

Checked parse(std::span<const std::uint8_t> b, std::uint64_t room) {
  // The jump over the parameter block.
  if (b.size() < 64 || (b[0] != 0xEB && b[0] != 0xE9)) {
    return {std::nullopt, VolumeProblem::no_volume};
  }
  Params p{};
  p.sector_size = le16(b, 11);
  p.sectors_per_cluster = b[13];
  p.reserved = le16(b, 14);
  p.fats = b[16];
  p.root_entries = le16(b, 17);
  p.total_sectors = le16(b, 19);
  p.media = b[21];
  p.sectors_per_fat = le16(b, 22);
  // A 16-bit sector count of 0 means that the count is in the 32-bit field.
  if (p.total_sectors == 0) p.total_sectors = le32(b, 32);
  if (p.sectors_per_fat != 0 || b.size() < 48) return layout_of(p, room, false);
  p.sectors_per_fat = le32(b, 36);
  p.root_cluster = le32(b, 44);
  Checked c = layout_of(p, room, true);
  if (!c.layout) return c;
  std::uint32_t info = le16(b, 48);
  // 0 and 0xFFFF stand for no summary sector, and one outside the reserved sectors would lie in
  // the FATs or beyond; fs_info_offset then stays 0.
  if (info != 0 && info != 0xFFFF && info < le16(b, 14)) {
    c.layout->fs_info_offset = static_cast<std::uint64_t>(info) * c.layout->sector_size;
  }
  return c;
}

}  // namespace

std::optional<FatLayout> parse_boot_sector(std::span<const std::uint8_t> b, std::uint64_t room,
                                           VolumeProblem* problem) {
  Checked c = parse(b, room);
  if (problem != nullptr) *problem = c.problem;
  return c.layout;
}

std::optional<FloppyGuess> floppy_of_size(std::uint64_t size) {
  // The standard formats: bytes, sector size, sectors per cluster, root entries, sectors per
  // FAT, media byte.
  struct Format {
    std::uint64_t bytes;
    std::uint32_t sector, cluster, root, fat;
    std::uint8_t media;
  };
  static constexpr std::array<Format, 5> kFormats = {{
      {1261568, 1024, 1, 192, 2, 0xFE},  // 2HD, 1.25 MB
      {1228800, 512, 1, 224, 7, 0xF9},   // 2HC, 1.2 MB
      {1474560, 512, 1, 224, 9, 0xF0},   // 1.44 MB
      {737280, 512, 2, 112, 3, 0xF9},    // 2DD, 720 kB
      {655360, 512, 2, 112, 2, 0xFB},    // 2DD, 640 kB
  }};
  for (const Format& f : kFormats) {
    if (f.bytes != size) continue;
    // One reserved sector and two FATs are common to these formats, so the first FAT begins one
    // sector in, the same offset that FloppyGuess reports.
    Params p{f.sector, f.cluster, 1, 2, f.root, f.bytes / f.sector, f.fat, f.media, 0};
    if (std::optional<FatLayout> l = layout_of(p, size, false).layout) {
      return FloppyGuess{f.sector, *l};
    }
  }
  return std::nullopt;
}

}  // namespace qx::dos::fat
