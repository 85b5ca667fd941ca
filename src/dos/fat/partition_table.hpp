// The partition tables of hard disks, read (never written): the PC-9801's, whose 32-byte
// entries in the disk's second sector give each partition's system bytes, its first and last
// cylinder, head and sector in the disk's geometry, and a 16-byte name; and the IBM PC's master
// boot record, four entries in the first sector and the logical partitions along the chain of
// its extended partition.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dos/fat/boot_sector.hpp"
#include "dos/fat/disk.hpp"

namespace qx::dos::fat {

enum class TableKind { none, pc98, mbr };

// Whether a partition can be a drive, and why not.
enum class PartitionUse {
  usable,    // a FAT volume at its start that fits in it
  empty,     // an unused slot
  extended,  // the IBM PC's container of logical partitions
  not_fat,   // its start holds no FAT volume (another system, or nothing)
  past_end,  // it reaches past the end of the image: never read
};

// Bytes a partition shares with another partition or with the partition table itself (the
// boot record and table sectors): a write to it would destroy the other, so such a partition
// is only read.
enum class Overlap { none, table, partition };

struct Partition {
  int number = 0;            // from 1 in table order; the IBM PC's logical partitions from 5
  std::string name;          // PC-9801: the name as stored (Shift-JIS), final blanks cut
  std::string type;          // "FAT16", "FreeBSD", "empty", "system 0x81/0x01", "type 0x83"
  std::uint64_t offset = 0;  // bytes from the disk's start
  std::uint64_t size = 0;    // bytes, as the table gives them
  PartitionUse use = PartitionUse::not_fat;
  std::optional<FatLayout> layout;  // the volume when usable
  Overlap overlap = Overlap::none;
  int overlapped = 0;  // Overlap::partition: the number of the first partition it overlaps
};

struct PartitionTable {
  TableKind kind = TableKind::none;
  std::uint32_t sector_size = 0;  // the geometry the table was read in
  std::uint32_t heads = 0;        // (PC-9801 only)
  std::uint32_t sectors_per_track = 0;
  std::vector<Partition> partitions;  // every slot in table order, empty ones too
};

// The table of the disk; kind none when it has neither.
PartitionTable read_partition_table(Disk& disk);

// The partition numbered `number`, or null.
const Partition* find_partition(const PartitionTable& table, int number);

}  // namespace qx::dos::fat
