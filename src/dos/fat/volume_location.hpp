// Where the FAT volume of a disk lies: the whole disk (floppies, unpartitioned images), or a
// FAT partition of the PC-9801 or IBM PC partition table of a hard disk.
#pragma once

#include <cstdint>
#include <optional>

#include "dos/fat/boot_sector.hpp"
#include "dos/fat/disk.hpp"
#include "dos/fat/partition_table.hpp"

namespace qx::dos::fat {

struct VolumePlace {
  std::uint64_t offset = 0;  // the boot sector's byte offset on the disk
  std::uint64_t size = 0;    // the bytes the volume may use: its partition, or the whole disk
  FatLayout layout;
  int partition = 0;  // its number in the partition table; 0 for a whole disk
  // A partition that shares bytes with another or with the table: to be only read.
  Overlap overlap = Overlap::none;
  int overlapped = 0;  // the partition it overlaps (Overlap::partition)
};

// Partition `number` (from 1) when it holds a FAT volume; with 0, the whole disk when it is
// one volume, else the first partition that holds one.
std::optional<VolumePlace> locate_volume(Disk& disk, int number = 0);

}  // namespace qx::dos::fat
