// Disk images for the tests of drives on images: file systems made by mkfs.fat and filled by
// mtools, wrapped in the emulators' containers by a small writer here, and checked afterwards
// by fsck.fat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx::test {

using Bytes = std::vector<std::uint8_t>;

// Runs a program (looked up in the system directories) and waits; its exit code. `output`
// collects stdout and stderr.
int run_tool(const std::vector<std::string>& argv, std::string* output = nullptr);

Bytes read_bytes(const std::string& path);
void write_bytes(const std::string& path, const Bytes& bytes);

// A FAT file system in the file `path`: `kib` KiB, made with these mkfs.fat options.
void make_fat(const std::string& path, std::uint32_t kib, const std::vector<std::string>& options);
// The 2HD floppy of the PC-9801: 1024-byte sectors, 8 per track, 2 heads, 77 cylinders.
void make_2hd(const std::string& path, const std::string& label = "");
// Puts a host file into the image at a DOS path ("::/DOC/A.TXT") with mcopy.
void mcopy_in(const std::string& image, const std::string& host, const std::string& target);
std::string mtype(const std::string& image, const std::string& source);
void mmd(const std::string& image, const std::string& dir);
// fsck.fat -n of a FAT volume; true when it reports no fault (`report` gets its text).
bool fsck_clean(const std::string& image, std::string* report = nullptr);

// Containers around a raw disk.
struct Geometry {
  std::uint32_t sector_size = 512;
  std::uint32_t sectors = 17;  // per track
  std::uint32_t heads = 8;
};
Bytes fdi_of(const Bytes& disk, Geometry g, std::uint32_t header = 4096);
Bytes nhd_of(const Bytes& disk, Geometry g);
// D88: tracks of `g.sectors` sectors; `order` gives the sector numbers of each track in the
// order they are stored (empty: 1, 2, ...); `drop` leaves one sector out.
Bytes d88_of(const Bytes& disk, Geometry g, const std::vector<int>& order = {}, bool drop = false);
// A PC-9801 hard disk: an IPL sector, the partition table, and the volume at cylinder 1.
Bytes partitioned(const Bytes& volume, Geometry g);
// The volume of a partitioned disk, back out of it.
Bytes volume_of(const Bytes& disk, Geometry g, std::size_t volume_bytes);

// One entry of a PC-9801 partition table: its system and type bytes, first and last cylinder
// (head and sector 0: whole cylinders), and name.
struct Pc98Entry {
  std::uint8_t system = 0xA0;
  std::uint8_t type = 0xA1;
  std::uint32_t first_cylinder = 0;
  std::uint32_t last_cylinder = 0;
  std::string name;
};
// A blank PC-9801 hard disk of `cylinders` cylinders: the IPL and the table with these
// entries in its first slots.
Bytes pc98_disk(Geometry g, std::uint32_t cylinders, const std::vector<Pc98Entry>& entries);
// One entry of an IBM PC partition record: type, first sector and sector count (of 512 bytes,
// from the record's own base as the format counts them).
struct MbrEntry {
  std::uint8_t type = 0;
  std::uint32_t start = 0;
  std::uint32_t count = 0;
};
// Writes a partition record (up to four entries and the signature) at byte `at` of the disk.
void put_mbr(Bytes& disk, std::size_t at, const std::vector<MbrEntry>& entries);
// mkfs.fat of a FAT volume of `kib` KiB inside the disk file at byte `offset` (a multiple of
// 512), with these options.
void make_fat_at(const std::string& disk, std::uint64_t offset, std::uint32_t kib,
                 const std::vector<std::string>& options);
// "disk@@offset": the way mtools reaches a volume inside a disk file.
std::string at_offset(const std::string& disk, std::uint64_t offset);
// `size` bytes of a file from `offset`, into another file; its path.
std::string cut_out(const std::string& from, std::uint64_t offset, std::uint64_t size,
                    const std::string& to);

}  // namespace qx::test

namespace qx::test {
// The sectors of a D88 image in order again (sector numbers from 1), as a raw disk.
Bytes raw_of_d88(const Bytes& d88, Geometry g);
}  // namespace qx::test
