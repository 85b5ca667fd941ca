// A mounted FAT volume: its layout, its FAT (read as it is needed), directory reading and the one writer
// through which every change goes.
//
// The writer's order makes every step safe to stop at: data first, where no entry reaches it
// yet, flushed; then the FAT sectors that link it (into every FAT copy alike) and the directory
// entries that reach it, flushed; clusters given up only after the entry that reached them has
// changed and is on the disk. Each operation (`commit`) flushes what it wrote, but for the
// clusters it gives up, which the next flush takes. Nothing unwritten is flushed again. A
// volume whose FAT or tree is not sound is never written.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "dos/errors.hpp"
#include "dos/fat/boot_sector.hpp"
#include "dos/fat/dir_entry.hpp"
#include "dos/fat/disk.hpp"
#include "dos/fat/fat_table.hpp"
#include "dos/image_file.hpp"

namespace qx::dos::fat {

// The entries of one directory, read as far as its chain is sound.
struct Directory {
  std::uint32_t first = 0;  // its first cluster; 0 for the fixed root of FAT12/16
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint64_t> extents;  // the volume offset of each cluster (or of the root)
  std::uint32_t extent_size = 0;
  bool sound = true;

  std::size_t count() const { return bytes.size() / kEntryBytes; }
  DirEntry entry(std::size_t i) const {
    return DirEntry::from(std::span(bytes).subspan(i * kEntryBytes, kEntryBytes));
  }
  std::uint64_t offset_of(std::size_t i) const {
    std::uint64_t at = i * kEntryBytes;
    return extents[at / extent_size] + at % extent_size;
  }
};

class Volume {
 public:
  // The FAT volume of an image (of its partition `partition`, counted from 1; 0: the whole
  // disk or its first FAT partition), or null when it holds none. `write_error` is the DOS
  // error that every change gets (0 when the image may be written). Nothing outside the
  // volume's partition is ever read or written through it.
  static std::unique_ptr<Volume> mount(ImageFile& file, Status write_error, int partition = 0);
  Volume(const Volume&) = delete;
  Volume& operator=(const Volume&) = delete;
  // At the start of each operation: when another program changed the image, or the image
  // file's refusal of changes has changed (another program that held it let it go), its FAT is
  // read again and the tree checked again before the next change. True when it was.
  bool refresh();

  const FatLayout& layout() const { return layout_; }
  const FatTable& fat() const { return fat_; }
  std::uint32_t root() const { return layout_.bits == 32 ? layout_.root_cluster : 0; }
  // Counts the commits, so that a search can tell that the directory it holds has changed.
  std::uint64_t generation() const { return generation_; }

  [[nodiscard]] bool read(std::uint64_t offset, std::span<std::uint8_t> out);
  // A directory's entries; at most `kMaxEntries` of them.
  void read_directory(std::uint32_t first, Directory& out);
  // The chain of a file or directory (none for cluster 0); false where it is not sound.
  bool chain(std::uint32_t first, std::vector<std::uint32_t>& out) const;

  // 0 when the volume may be changed, else the DOS error of a change. The first call checks
  // the whole tree.
  Status can_write();
  [[nodiscard]] bool write_data(std::uint64_t offset, std::span<const std::uint8_t> data);
  void stage_entry(std::uint64_t offset, const DirEntry& entry);
  // Links `count` free clusters into a chain (in memory until the commit) appended to `last`
  // (0: a new chain); fewer when the disk is fuller. The new clusters are added to `chain`.
  std::size_t allocate(std::size_t count, std::uint32_t last, std::vector<std::uint32_t>& chain);
  void end_chain_at(std::uint32_t cluster);

  // Clusters held for a file that has no entry yet: taken from the free ones in memory only, so
  // the FAT on the disk still has them free. Written to, they hold data no entry reaches; an
  // end at any moment leaves the volume as it was. `reserve` adds up to `count` of them to
  // `chain` (fewer when the disk is fuller); `link_reserved` makes them the chain of a file in
  // this operation (written by its commit); `release` gives them back. A reservation lasts
  // while `reservations()` stays the number it had when made: a change of the image by another
  // program ends every reservation, since that program may have taken the clusters.
  std::size_t reserve(std::size_t count, std::vector<std::uint32_t>& chain);
  void link_reserved(const std::vector<std::uint32_t>& chain);
  void release(const std::vector<std::uint32_t>& chain);
  std::uint64_t reservations() const { return reservations_; }
  // Free clusters, those held by reservations not counted.
  std::uint32_t free_count() const;
  // The clusters from `first` on are freed once the entries are written.
  void free_later(std::uint32_t first);
  // Writes what the operation staged, in the safe order, and flushes. 0 or a DOS error; after
  // a failure the volume is written no more.
  Status commit();

  static constexpr std::size_t kMaxEntries = 65536;

 private:
  Volume(ImageFile& file, Disk disk, std::uint64_t offset, FatLayout layout);
  // No soundness problem: 0, else the DOS error of a change.
  Status fat_error();
  // The error of a change before any soundness is looked at: the opening's, the file's own.
  Status refusal() const { return !open_error_.ok() ? open_error_ : file_refusal_; }
  bool tree_sound();
  bool write_fat_sectors();
  // Every write to the disk goes through `put`; `flush` makes them durable, if there are any.
  bool put(std::uint64_t offset, std::span<const std::uint8_t> data);
  bool flush();
  void reload_fat();
  bool write_fs_info();
  // The next cluster free both on the disk and of reservations, from next_free_ on; 0: none.
  std::uint32_t take_free();
  void drop_reservations();

  ImageFile& file_;
  Disk disk_;
  std::uint64_t offset_;
  FatLayout layout_;
  FatTable fat_;
  Status open_error_;    // from the opening: the volume is another drive's, or not writable
  Status file_refusal_;  // the image file's, as last asked
  Status write_error_;   // refusal(), or what was found damaged or failed since
  bool tree_checked_ = false;
  std::vector<bool> heads_;  // from the FAT's check to the tree's
  bool data_written_ = false;
  bool unflushed_ = false;  // written since the last flush
  bool fat_written_ = false;  // FAT sectors written since the free-space summary was
  std::vector<std::pair<std::uint64_t, DirEntry>> staged_;  // in the order staged
  std::vector<std::uint32_t> pending_free_;
  std::uint32_t next_free_ = 2;
  std::vector<bool> reserved_;  // by cluster; empty while nothing is held
  std::uint32_t reserved_count_ = 0;
  std::uint64_t reservations_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace qx::dos::fat
