// The file allocation table, read from the disk sector by sector as it is needed: a bounded
// cache of the first copy's sectors, and every sector changed since the last take, which the
// writer puts into every copy. Walks over the whole table (free clusters, soundness) read it in
// bounded pieces and keep none of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "dos/fat/boot_sector.hpp"
#include "dos/fat/disk.hpp"

namespace qx::dos::fat {

enum class Link { free, next, end, bad, invalid };

class FatTable {
 public:
  // Unchanged sectors kept at most; changed ones stay until they are taken and written.
  static constexpr std::size_t kCacheBytes = std::size_t{1} << 20;

  // The table whose first copy lies at `at` on `disk`, at most `cache_bytes` of its unchanged
  // sectors kept (16 sectors at least).
  FatTable(const FatLayout& layout, Disk& disk, std::uint64_t at,
           std::size_t cache_bytes = kCacheBytes);

  // The entry of `cluster`; an entry whose sector cannot be read is an invalid link, and
  // `read_failed()` says so from then on.
  std::uint32_t get(std::uint32_t cluster) const;
  void set(std::uint32_t cluster, std::uint32_t value);
  Link link_of(std::uint32_t value) const;
  std::uint32_t end_mark() const { return mask_; }
  // Counted over the whole table the first time it is asked, kept by `set` from then on.
  std::uint32_t free_count() const;
  std::uint32_t last_cluster() const { return layout_.cluster_count + 1; }
  bool read_failed() const { return read_failed_; }
  // The first and the last sector of the table can be read.
  bool readable() const;

  // The clusters of the chain that begins at `first`, at most `limit` of them; false when the
  // chain ends anywhere but at an end mark (free, bad or out-of-range link, or a loop).
  bool chain(std::uint32_t first, std::vector<std::uint32_t>& out,
             std::size_t limit = ~std::size_t{0}) const;

  // No link out of range, no cluster linked from two places, no loop.
  bool sound() const;
  // The same, and the table equals each copy at `copies` on the disk; read once, in pieces.
  // `heads` gets which clusters no other cluster links to (the first clusters of chains).
  bool check(std::span<const std::uint64_t> copies, std::vector<bool>* heads) const;
  // The two reserved entries as a formatted volume has them: the media byte with the other
  // bits set, then an end mark (on FAT16 and FAT32 the volume's clean and error flags aside).
  bool first_entries_sound() const;
  // The table as this object has it equals the copy at `at` on the disk.
  bool same_as_copy(std::uint64_t at) const;

  // One sector of the table as this object has it (`index` within one copy).
  std::span<const std::uint8_t> sector(std::uint32_t index) const;
  // The sectors changed since the last take, by index within one copy.
  std::set<std::uint32_t> take_dirty_sectors();

 private:
  struct Slot {
    std::unique_ptr<std::uint8_t[]> bytes;
    bool dirty = false;
  };
  // The bytes of the table's entries, up to the last cluster's.
  std::uint64_t entry_bytes() const;
  // The cached sector `index`, read when missing; null when it cannot be read.
  std::uint8_t* load(std::uint32_t index) const;
  std::uint8_t byte_at(std::uint64_t at) const;
  void put_byte(std::uint64_t at, std::uint8_t v);
  // Calls `each(cluster, value)` for every cluster from 2 to the last, in order, reading the
  // table in bounded pieces (changed sectors as they are in memory). False when a piece cannot
  // be read or `each` returns false.
  // False also when a piece differs from the same piece of a copy at `copies`.
  template <typename Each>
  bool each_entry(Each each, std::span<const std::uint64_t> copies) const;
  // Calls `each(offset, bytes)` for the `length` bytes of the copy at `copy_at`, piece by piece;
  // with `overlay`, changed sectors as they are in memory. False when a piece cannot be read,
  // differs from the same piece of a copy at `copies`, or `each` returns false.
  template <typename Each>
  bool each_piece(std::uint64_t copy_at, std::uint64_t length, bool overlay,
                  std::span<const std::uint64_t> copies, Each each) const;

  FatLayout layout_;
  Disk* disk_;
  std::uint64_t at_;
  std::uint32_t mask_;
  std::size_t cache_sectors_;
  mutable std::unordered_map<std::uint32_t, Slot> cache_;
  mutable std::size_t clean_ = 0;
  mutable std::uint32_t last_index_ = ~std::uint32_t{0};
  mutable std::uint8_t* last_bytes_ = nullptr;
  mutable std::optional<std::uint32_t> free_;
  mutable bool read_failed_ = false;
  std::set<std::uint32_t> dirty_;
};

}  // namespace qx::dos::fat
