// The boot sector of a FAT volume (its BIOS parameter block) and the layout it gives: where
// the FATs, the root directory and the clusters lie, and which FAT width the volume uses.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qx::dos::fat {

struct FatLayout {
  int bits = 12;                    // 12, 16 or 32
  std::uint32_t sector_size = 512;  // logical, from the boot sector
  std::uint32_t sectors_per_cluster = 1;
  std::uint32_t cluster_size = 512;
  std::uint32_t fat_count = 2;
  std::uint64_t fat_offset = 0;   // the first FAT's byte offset in the volume
  std::uint64_t fat_bytes = 0;    // one FAT copy
  std::uint64_t root_offset = 0;  // FAT12/16: the fixed root directory
  std::uint32_t root_entries = 0;
  std::uint32_t root_cluster = 0;   // FAT32: the root directory's first cluster
  std::uint64_t data_offset = 0;    // cluster 2
  std::uint32_t cluster_count = 0;  // clusters 2 .. cluster_count + 1
  std::uint8_t media = 0;
  std::uint64_t volume_bytes = 0;
  std::uint64_t fs_info_offset = 0;  // FAT32: the free-space summary sector, 0 when none

  std::uint64_t cluster_offset(std::uint32_t cluster) const {
    return data_offset + static_cast<std::uint64_t>(cluster - 2) * cluster_size;
  }
  bool valid_cluster(std::uint32_t c) const { return c >= 2 && c - 2 < cluster_count; }
};

// Why a boot sector (or an image) gives no volume.
enum class VolumeProblem : std::uint8_t {
  none,
  unreadable,          // the image's sectors cannot be read
  no_volume,           // no jump over a parameter block: no FAT boot sector at all
  beyond_image,        // the volume it declares is larger than the disk holds
  bad_parameters,      // sizes or counts no FAT volume has
};

// The layout a boot sector gives, for a volume of at most `room` bytes. The FAT width is the
// one the Linux kernel and mtools take: FAT32 when the parameter block is FAT32's (its 16-bit
// FAT size 0), whatever the cluster count; otherwise FAT12 up to 4084 clusters, else FAT16.
std::optional<FatLayout> parse_boot_sector(std::span<const std::uint8_t> boot, std::uint64_t room,
                                           VolumeProblem* problem = nullptr);

// For a floppy whose boot sector has no parameter block (old PC-9801 disks): the standard
// format of that size. The caller checks that its FAT, at `fat_offset`, begins with the media
// byte.
struct FloppyGuess {
  std::uint64_t fat_offset;
  FatLayout layout;
};
std::optional<FloppyGuess> floppy_of_size(std::uint64_t size);

}  // namespace qx::dos::fat
