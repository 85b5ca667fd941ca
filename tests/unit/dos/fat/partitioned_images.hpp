// The partitioned hard disks of the tests, built with mkfs.fat and mtools:
// - a PC-9801 disk in an HDI container: two FAT16 partitions (a file in each), a FreeBSD
//   partition, a DOS partition whose end lies past the disk, and empty slots after them;
// - an IBM PC disk (raw): a FAT16 primary partition, a Linux partition, and an extended
//   partition holding one logical FAT16 partition;
// - an IBM PC disk whose partitions overlap: two FAT16 primaries that share sectors, and a
//   logical FAT16 partition over the second link of its chain.
#pragma once

#include <cstdint>
#include <string>

#include "unit/dos/fat/image_builder.hpp"

namespace qx::test {

inline constexpr Geometry kPc98Hdd{512, 17, 8};
inline constexpr std::uint64_t kPc98Cylinder = 512 * 17 * 8;
inline constexpr std::uint32_t kHdiHeader = 4096;
inline constexpr std::uint32_t kVolumeKib = 4096;

// Where the partitions of the PC-9801 disk lie, in bytes of the disk (the HDI file adds its
// header before them).
inline constexpr std::uint64_t kPc98First = 1 * kPc98Cylinder;       // cylinders 1-61
inline constexpr std::uint64_t kPc98Second = 62 * kPc98Cylinder;     // cylinders 62-122
inline constexpr std::uint64_t kPc98PartSize = 61 * kPc98Cylinder;
inline constexpr std::uint32_t kPc98Cylinders = 140;

// The IBM PC disk: the primary at sector 2048, the logical one at 12288.
inline constexpr std::uint64_t kMbrPrimary = 2048 * 512;
inline constexpr std::uint64_t kMbrLogical = 12288 * 512;
inline constexpr std::uint32_t kMbrSectors = 20480;

// Builds the PC-9801 disk as `dir`/pc98.hdi; its path. `scratch` is a file it may use.
inline std::string build_pc98_hdi(const std::string& dir) {
  std::string raw = dir + "/pc98.raw";
  std::vector<Pc98Entry> entries = {
      {0xA0, 0xA1, 1, 61, "MS-DOS 6.20"},
      {0x20, 0xA1, 62, 122, "\xC3\xDE\xB0\xC0 \x83\x66\x81\x5B\x83\x5E"},  // ﾃﾞｰﾀ データ
      {0x94, 0xC4, 123, 130, "FreeBSD\x1B[31m"},
      {0x20, 0xA1, 131, 500, "TOO LONG"},
  };
  write_bytes(raw, pc98_disk(kPc98Hdd, kPc98Cylinders, entries));
  make_fat_at(raw, kPc98First, kVolumeKib, {"-F", "16", "-s", "1", "-n", "FIRST", "-g", "8/17"});
  make_fat_at(raw, kPc98Second, kVolumeKib, {"-F", "16", "-s", "1", "-n", "SECOND", "-g", "8/17"});
  std::string one = dir + "/one.txt", two = dir + "/two.txt";
  write_bytes(one, Bytes{'o', 'n', 'e'});
  write_bytes(two, Bytes{'t', 'w', 'o'});
  mcopy_in(at_offset(raw, kPc98First), one, "::/ONE.TXT");
  mcopy_in(at_offset(raw, kPc98Second), two, "::/TWO.TXT");
  std::string hdi = dir + "/pc98.hdi";
  write_bytes(hdi, fdi_of(read_bytes(raw), kPc98Hdd, kHdiHeader));
  return hdi;
}

// Builds the IBM PC disk as `dir`/ibm.img; its path.
inline std::string build_mbr_disk(const std::string& dir) {
  std::string raw = dir + "/ibm.img";
  Bytes disk(static_cast<std::size_t>(kMbrSectors) * 512, 0);
  put_mbr(disk, 0, {{0x06, 2048, 8192}, {0x05, 10240, 10240}, {0x83, 1024, 512}});
  put_mbr(disk, 10240 * 512, {{0x06, 2048, 8192}});
  write_bytes(raw, disk);
  make_fat_at(raw, kMbrPrimary, kVolumeKib, {"-F", "16", "-s", "1", "-n", "PRIMARY"});
  make_fat_at(raw, kMbrLogical, kVolumeKib, {"-F", "16", "-s", "1", "-n", "LOGICAL"});
  std::string one = dir + "/primary.txt", two = dir + "/logical.txt";
  write_bytes(one, Bytes{'p'});
  write_bytes(two, Bytes{'l'});
  mcopy_in(at_offset(raw, kMbrPrimary), one, "::/PRIMARY.TXT");
  mcopy_in(at_offset(raw, kMbrLogical), two, "::/LOGICAL.TXT");
  return raw;
}

// The overlapping IBM PC disk: primaries 1 (sectors 2048-10239) and 2 (6144-14335), each with
// a file (ONE.TXT, TWO.TXT); the extended partition 3 from 16384, whose first link gives the
// logical partition 5 (18432-26623, a file FIVE.TXT) and a second link at 19456, inside it.
inline constexpr std::uint64_t kOverlapFirst = 2048 * 512;
inline constexpr std::uint64_t kOverlapSecond = 6144 * 512;
inline constexpr std::uint64_t kOverlapLogical = 18432 * 512;
inline constexpr std::uint64_t kOverlapSecondLink = 19456 * 512;

// Builds it as `dir`/overlap.img; its path.
inline std::string build_overlapping_disk(const std::string& dir) {
  std::string raw = dir + "/overlap.img";
  Bytes disk(std::size_t{32768} * 512, 0);
  put_mbr(disk, 0, {{0x06, 2048, 8192}, {0x06, 6144, 8192}, {0x05, 16384, 16384}});
  put_mbr(disk, 16384 * 512, {{0x06, 2048, 8192}, {0x05, 3072, 1024}});
  write_bytes(raw, disk);
  make_fat_at(raw, kOverlapFirst, kVolumeKib, {"-F", "16", "-s", "1", "-n", "FIRST"});
  std::string file = dir + "/overlap.txt";
  write_bytes(file, Bytes{'1'});
  mcopy_in(at_offset(raw, kOverlapFirst), file, "::/ONE.TXT");
  make_fat_at(raw, kOverlapSecond, kVolumeKib, {"-F", "16", "-s", "1", "-n", "SECOND"});
  write_bytes(file, Bytes{'2'});
  mcopy_in(at_offset(raw, kOverlapSecond), file, "::/TWO.TXT");
  make_fat_at(raw, kOverlapLogical, kVolumeKib, {"-F", "16", "-s", "1", "-n", "LOGICAL"});
  write_bytes(file, Bytes{'5'});
  mcopy_in(at_offset(raw, kOverlapLogical), file, "::/FIVE.TXT");
  // The chain's second link, written into the logical partition's data: an empty record.
  disk = read_bytes(raw);
  put_mbr(disk, kOverlapSecondLink, {});
  write_bytes(raw, disk);
  return raw;
}

}  // namespace qx::test
