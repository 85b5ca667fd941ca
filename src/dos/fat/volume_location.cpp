/*
 * Finds the FAT volume of a disk by trying a boot sector at byte 0, then a bare floppy known by
 * its size and first FAT bytes, then the partition table. The first two are tried only for number
 * 0, and the first match wins.
 */
#include "dos/fat/volume_location.hpp"

#include <array>

#include "dos/fat/partition_table.hpp"

namespace qx::dos::fat {
namespace {

constexpr std::size_t kBootRead = 512;

std::optional<FatLayout> boot_at_start(Disk& disk) {
  std::array<std::uint8_t, kBootRead> boot{};
  if (disk.size() < boot.size() || !disk.read(0, boot)) return std::nullopt;
  return parse_boot_sector(boot, disk.size());
}

std::optional<FatLayout> floppy_without_bpb(Disk& disk) {
  std::optional<FloppyGuess> guess = floppy_of_size(disk.size());
  std::array<std::uint8_t, 3> fat{};
  if (!guess || !disk.read(guess->fat_offset, fat)) return std::nullopt;
  // The size only suggests a format, so the FAT must also begin with that format's media byte and
  // two 0xFF bytes.
  if (fat[0] != guess->layout.media || fat[1] != 0xFF || fat[2] != 0xFF) return std::nullopt;
  return guess->layout;
}

}  // namespace

std::optional<VolumePlace> locate_volume(Disk& disk, int number) {
  if (number == 0) {
    if (auto l = boot_at_start(disk)) return VolumePlace{0, disk.size(), *l, 0};
    if (auto l = floppy_without_bpb(disk)) return VolumePlace{0, disk.size(), *l, 0};
  }
  PartitionTable table = read_partition_table(disk);
  for (const Partition& p : table.partitions) {
    if ((number == 0 || p.number == number) && p.use == PartitionUse::usable) {
      return VolumePlace{p.offset, p.size, *p.layout, p.number, p.overlap, p.overlapped};
    }
  }
  return std::nullopt;
}

}  // namespace qx::dos::fat
