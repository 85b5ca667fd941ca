// Where the FAT volume of a disk lies: the whole disk (floppies, unpartitioned images), or the
// first FAT partition of the PC-9801 partition table of a hard disk.
#pragma once

#include <cstdint>
#include <optional>

#include "dos/fat/boot_sector.hpp"
#include "dos/fat/disk.hpp"

namespace qx::dos::fat {

struct VolumePlace {
  std::uint64_t offset = 0;  // the boot sector's byte offset on the disk
  FatLayout layout;
};

std::optional<VolumePlace> locate_volume(Disk& disk);

}  // namespace qx::dos::fat
