/*
 * Reads, changes and checks one copy of the FAT through a cache of its sectors. Single entries go
 * through get and set, which fetch sectors with load; put_byte marks a sector dirty, and it then
 * stays in memory until take_dirty_sectors hands its index to the caller. Walks over the whole
 * table bypass the cache: each_piece reads the disk in large pieces and lays the dirty sectors
 * over them, so they see pending changes too. The free count is filled by the first full walk and
 * kept up to date by set.
 */
#include "dos/fat/fat_table.hpp"

#include <algorithm>
#include <cstring>

#include "dos/fat/bytes.hpp"

namespace qx::dos::fat {
namespace {

// What an entry whose sector cannot be read links to: cluster 1, never a valid link.
constexpr std::uint32_t kUnreadable = 1;
// The piece a walk over the whole table reads at a time (a multiple of every sector size).
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

}  // namespace

// FAT32 entries use only 28 bits, hence its mask. The cache holds at least 16 sectors: 4096 bytes
// with 512-byte sectors would give 8 and is raised to 16.
FatTable::FatTable(const FatLayout& layout, Disk& disk, std::uint64_t at, std::size_t cache_bytes)
    : layout_(layout),
      disk_(&disk),
      at_(at),
      mask_(layout.bits == 12   ? 0xFFF
            : layout.bits == 16 ? 0xFFFF
                                : 0x0FFFFFFF),
      cache_sectors_(std::max<std::size_t>(cache_bytes / layout.sector_size, 16)) {}

// Entries 0 and 1 count as well, hence the + 1. FAT12 needs a byte and a half for each entry,
// rounded up: 3 entries take 3 + 2 = 5 bytes. The layout's table size is the upper bound.
std::uint64_t FatTable::entry_bytes() const {
  const std::uint64_t n = std::uint64_t{last_cluster()} + 1;
  const std::uint64_t bytes = layout_.bits == 12 ? n + (n + 1) / 2 : n * (layout_.bits / 8);
  return std::min(bytes, layout_.fat_bytes);
}

// Tries only the first and the last sector, which is enough to notice an image cut off inside the
// table.
bool FatTable::readable() const {
  const std::uint64_t sectors = layout_.fat_bytes / layout_.sector_size;
  return sectors != 0 && load(0) != nullptr &&
         load(static_cast<std::uint32_t>(sectors - 1)) != nullptr;
}

// Gives null for a sector outside the table or one that can't be read; the latter also sets
// read_failed_. The pointer holds only until a later miss drops the clean sectors, so don't keep
// it across another load.
std::uint8_t* FatTable::load(std::uint32_t index) const {
  if (index == last_index_) return last_bytes_;
  auto it = cache_.find(index);
  if (it == cache_.end()) {
    const std::uint32_t ss = layout_.sector_size;
    if (std::uint64_t{index} * ss + ss > layout_.fat_bytes) return nullptr;
    if (clean_ >= cache_sectors_) {
      // Full: every clean sector goes (changed ones stay until they are written).
      std::erase_if(cache_, [](const auto& kv) { return !kv.second.dirty; });
      clean_ = 0;
    }
    Slot slot;
    slot.bytes = std::make_unique<std::uint8_t[]>(ss);
    if (!disk_->read(at_ + std::uint64_t{index} * ss, std::span(slot.bytes.get(), ss))) {
      read_failed_ = true;
      return nullptr;
    }
    it = cache_.emplace(index, std::move(slot)).first;
    ++clean_;
  }
  last_index_ = index;
  last_bytes_ = it->second.bytes.get();
  return last_bytes_;
}

std::uint8_t FatTable::byte_at(std::uint64_t at) const {
  const std::uint8_t* s = load(static_cast<std::uint32_t>(at / layout_.sector_size));
  return s == nullptr ? 0 : s[at % layout_.sector_size];
}

void FatTable::put_byte(std::uint64_t at, std::uint8_t v) {
  const auto index = static_cast<std::uint32_t>(at / layout_.sector_size);
  std::uint8_t* s = load(index);
  if (s == nullptr) return;
  s[at % layout_.sector_size] = v;
  Slot& slot = cache_.find(index)->second;
  // clean_ counts only the sectors that may be dropped, so a sector leaves the count once, on its
  // first change.
  if (!slot.dirty) {
    slot.dirty = true;
    --clean_;
  }
  dirty_.insert(index);
}

// Entry 0 must repeat the media byte with all higher bits set: 0xF8 on FAT16 gives 0xFFF8. Entry 1
// must be an end mark once its status bits are ignored: 0x7FFF with 0xC000 set becomes 0xFFFF and
// passes.
bool FatTable::first_entries_sound() const {
  const std::uint32_t media = mask_ & ~std::uint32_t{0xFF};
  if (get(0) != (media | layout_.media)) return false;
  // Bits 15 and 14 of FAT16 (27 and 26 of FAT32) say whether the volume was left clean.
  const std::uint32_t flags = layout_.bits == 12 ? 0 : layout_.bits == 16 ? 0xC000 : 0x0C000000;
  return (get(1) | flags) >= (mask_ & ~std::uint32_t{7});
}

std::uint32_t FatTable::get(std::uint32_t cluster) const {
  const std::uint32_t ss = layout_.sector_size;
  switch (layout_.bits) {
    case 12: {
      // Two FAT12 entries share three bytes. Cluster 5 starts at byte 5 + 2 = 7 and, being odd,
      // takes the upper 12 bits of the two bytes there.
      const std::uint64_t at = cluster + cluster / 2;
      if (at + 2 > layout_.fat_bytes) return kUnreadable;
      // An entry may straddle two sectors: with 512-byte sectors cluster 341 starts at byte 511
      // and ends in byte 512.
      const bool split = (at + 1) % ss == 0;
      const std::uint8_t* s = load(static_cast<std::uint32_t>(at / ss));
      if (s == nullptr) return kUnreadable;
      // The first byte is copied out before the second sector is loaded, because that load may
      // drop this one from the cache.
      std::uint32_t v = s[at % ss];
      if (split) {
        const std::uint8_t* t = load(static_cast<std::uint32_t>((at + 1) / ss));
        if (t == nullptr) return kUnreadable;
        v |= std::uint32_t{t[0]} << 8;
      } else {
        v |= std::uint32_t{s[at % ss + 1]} << 8;
      }
      return (cluster & 1) ? v >> 4 : v & 0xFFF;
    }
    case 16: {
      const std::uint64_t at = std::uint64_t{cluster} * 2;
      const std::uint8_t* s = load(static_cast<std::uint32_t>(at / ss));
      if (s == nullptr) return kUnreadable;
      return le16(std::span(s, ss), at % ss);
    }
    default: {
      const std::uint64_t at = std::uint64_t{cluster} * 4;
      const std::uint8_t* s = load(static_cast<std::uint32_t>(at / ss));
      if (s == nullptr) return kUnreadable;
      return le32(std::span(s, ss), at % ss) & 0x0FFFFFFF;
    }
  }
}

void FatTable::set(std::uint32_t cluster, std::uint32_t value) {
  const std::uint32_t old = get(cluster);
  // The count follows only changes between free and not free. Entries 0 and 1 are no clusters and
  // never count.
  if (free_ && cluster >= 2 && cluster <= last_cluster()) {
    if (old == 0 && value != 0) --*free_;
    if (old != 0 && value == 0) ++*free_;
  }
  switch (layout_.bits) {
    case 12: {
      const std::uint64_t at = cluster + cluster / 2;
      if (at + 2 > layout_.fat_bytes) return;
      if (cluster & 1) {
        // The low half of this byte belongs to the entry before and is kept. Setting cluster 3 to
        // 0xABC puts C in the upper half of byte 4 and 0xAB in byte 5. For an even cluster it is
        // the upper half of the second byte that is kept.
        put_byte(at, static_cast<std::uint8_t>((byte_at(at) & 0x0F) | ((value & 0x0F) << 4)));
        put_byte(at + 1, static_cast<std::uint8_t>(value >> 4));
      } else {
        put_byte(at, static_cast<std::uint8_t>(value));
        put_byte(at + 1, static_cast<std::uint8_t>((byte_at(at + 1) & 0xF0) | ((value >> 8) & 0x0F)));
      }
      break;
    }
    case 16: {
      const std::uint64_t at = std::uint64_t{cluster} * 2;
      put_byte(at, static_cast<std::uint8_t>(value));
      put_byte(at + 1, static_cast<std::uint8_t>(value >> 8));
      break;
    }
    default: {
      const std::uint64_t at = std::uint64_t{cluster} * 4;
      // The top four bits of a FAT32 entry are reserved and keep the value they have on the disk.
      const std::uint32_t v = (byte_at(at + 3) & 0xF0u) << 24 | (value & 0x0FFFFFFF);
      for (int k = 0; k < 4; ++k) put_byte(at + k, static_cast<std::uint8_t>(v >> (8 * k)));
      break;
    }
  }
}

// Value 1 and those between the last cluster and the bad mark are invalid. That is how an
// unreadable entry, which get reports as 1, ends a chain as a failure.
Link FatTable::link_of(std::uint32_t v) const {
  if (v == 0) return Link::free;
  if (v >= 2 && v <= last_cluster()) return Link::next;
  if (v == mask_ - 8) return Link::bad;  // 0xFF7, 0xFFF7, 0x0FFFFFF7
  if (v >= mask_ - 7) return Link::end;
  return Link::invalid;
}

// Collects the clusters from first on. A first of 0 gives false and an empty list, so callers must
// handle empty files themselves. On a broken link out keeps the clusters found before it.
bool FatTable::chain(std::uint32_t first, std::vector<std::uint32_t>& out,
                     std::size_t limit) const {
  out.clear();
  std::uint32_t c = first;
  while (true) {
    if (link_of(c) != Link::next) return false;
    // Reaching limit is a success: with limit 3 a chain of five gives its first three clusters.
    // Having as many clusters as the volume without reaching limit means the chain runs in a loop.
    if (out.size() >= layout_.cluster_count || out.size() >= limit) return out.size() >= limit;
    out.push_back(c);
    std::uint32_t v = get(c);
    Link l = link_of(v);
    if (l == Link::end) return true;
    if (l != Link::next) return false;
    c = v;
  }
}

// Hands the table to each in pieces with their offset, and stops with false on a failed read, on a
// copy that differs, or when each returns false. The copies are compared after the overlay, so
// they are held against the table with its pending changes.
template <typename Each>
bool FatTable::each_piece(std::uint64_t copy_at, std::uint64_t length, bool overlay,
                          std::span<const std::uint64_t> copies, Each each) const {
  std::vector<std::uint8_t> piece(
      static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, length)));
  std::vector<std::uint8_t> other(copies.empty() ? 0 : piece.size());
  const std::uint32_t ss = layout_.sector_size;
  for (std::uint64_t off = 0; off < length; off += piece.size()) {
    std::span<std::uint8_t> bytes = std::span(piece).first(
        static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), length - off)));
    if (!disk_->read(copy_at + off, bytes)) return false;
    if (overlay) {
      const auto first = static_cast<std::uint32_t>(off / ss);
      for (auto it = dirty_.lower_bound(first);
           it != dirty_.end() && std::uint64_t{*it} * ss < off + bytes.size(); ++it) {
        // A dirty sector is always in the cache, since load drops only clean ones.
        const std::uint8_t* s = cache_.find(*it)->second.bytes.get();
        const std::uint64_t from = std::uint64_t{*it} * ss - off;
        std::memcpy(bytes.data() + from, s,
                    static_cast<std::size_t>(std::min<std::uint64_t>(ss, bytes.size() - from)));
      }
    }
    for (std::uint64_t at : copies) {
      std::span<std::uint8_t> theirs = std::span(other).first(bytes.size());
      if (!disk_->read(at + off, theirs) || !std::equal(bytes.begin(), bytes.end(), theirs.begin()))
        return false;
    }
    if (!each(off, std::span<const std::uint8_t>(bytes))) return false;
  }
  return true;
}

template <typename Each>
bool FatTable::each_entry(Each each, std::span<const std::uint64_t> copies) const {
  const std::uint32_t last = last_cluster();
  // Kept across the pieces: an entry that lies beyond the current piece breaks the loop and is
  // taken up in the next. If the table ends before the last cluster, the walk as a whole fails.
  std::uint32_t c = 2;
  // A FAT12 table (at most 4084 clusters) is read in one piece, so no entry is ever split.
  // Compared with copies, the table is read whole, past its last entry too.
  return each_piece(at_, copies.empty() ? entry_bytes() : layout_.fat_bytes, true, copies,
                    [&](std::uint64_t off, std::span<const std::uint8_t> b) {
                      const std::uint64_t end = off + b.size();
                      for (; c <= last; ++c) {
                        std::uint32_t v = 0;
                        if (layout_.bits == 12) {
                          const std::uint64_t at = c + c / 2;
                          if (at + 2 > end) break;
                          v = le16(b, static_cast<std::size_t>(at - off));
                          v = (c & 1) ? v >> 4 : v & 0xFFF;
                        } else if (layout_.bits == 16) {
                          const std::uint64_t at = std::uint64_t{c} * 2;
                          if (at + 2 > end) break;
                          v = le16(b, static_cast<std::size_t>(at - off));
                        } else {
                          const std::uint64_t at = std::uint64_t{c} * 4;
                          if (at + 4 > end) break;
                          v = le32(b, static_cast<std::size_t>(at - off)) & 0x0FFFFFFF;
                        }
                        if (!each(c, v)) return false;
                      }
                      return true;
                    }) &&
         c > last;
}

// Walks the table only when no count is known yet; check fills the same field. A walk that fails
// sets read_failed_, and check then reports the table as not sound.
std::uint32_t FatTable::free_count() const {
  if (!free_) {
    std::uint32_t n = 0;
    if (!each_entry([&n](std::uint32_t, std::uint32_t v) {
          n += v == 0;
          return true;
        }, {})) {
      read_failed_ = true;
    }
    free_ = n;
  }
  return *free_;
}

bool FatTable::sound() const { return check({}, nullptr); }

// The first pass rejects invalid links and clusters with two predecessors, and compares the copies
// on the way. What can still be wrong then is a closed loop: with 5 linking to 6 and 6 to 5, both
// are linked, neither starts a chain, and neither is ever seen.
bool FatTable::check(std::span<const std::uint64_t> copies, std::vector<bool>* heads) const {
  const std::size_t n = static_cast<std::size_t>(last_cluster()) + 1;
  std::vector<bool> linked(n, false);
  std::vector<bool> used(n, false);
  std::uint32_t free = 0;
  bool ok = each_entry([&](std::uint32_t c, std::uint32_t v) {
    Link l = link_of(v);
    if (l == Link::invalid) return false;
    if (l == Link::next) {
      if (linked[v]) return false;  // linked from two clusters
      linked[v] = true;
    }
    used[c] = l == Link::next || l == Link::end;
    free += l == Link::free;
    return true;
  }, copies);
  if (!ok) return false;
  free_ = free;
  // Every used cluster must be reached from a chain's first cluster; the rest lie on loops.
  std::vector<bool> seen(n, false);
  for (std::uint32_t c = 2; c <= last_cluster(); ++c) {
    if (linked[c] || !used[c]) continue;
    for (std::uint32_t x = c; link_of(x) == Link::next && !seen[x]; x = get(x)) seen[x] = true;
  }
  for (std::uint32_t c = 2; c <= last_cluster(); ++c) {
    if (used[c] && !seen[c]) return false;
  }
  if (heads != nullptr) {
    // After the flip a bit is set for each number that no entry links to. That includes free and
    // bad clusters and the numbers 0 and 1, not only the starts of chains.
    linked.flip();
    *heads = std::move(linked);
  }
  return !read_failed_;
}

// Pending changes count as part of this table, so a copy differs until they are written to it as
// well. A failed read also gives false.
bool FatTable::same_as_copy(std::uint64_t at) const {
  std::vector<std::uint8_t> other;
  return each_piece(at_, layout_.fat_bytes, true, {},
                    [&](std::uint64_t off, std::span<const std::uint8_t> b) {
                      other.resize(b.size());
                      return disk_->read(at + off, other) &&
                             std::equal(b.begin(), b.end(), other.begin());
                    });
}

// The view points into the cache and is good only until a later load drops the sector. It is empty
// when the sector can't be loaded.
std::span<const std::uint8_t> FatTable::sector(std::uint32_t index) const {
  const std::uint8_t* s = load(index);
  if (s == nullptr) return {};
  return {s, layout_.sector_size};
}

// From here on the sectors count as clean and may be dropped, so the caller must write them out
// before loading sectors that are not cached; otherwise the changes are lost. The set lists them
// in ascending order.
std::set<std::uint32_t> FatTable::take_dirty_sectors() {
  std::set<std::uint32_t> out;
  out.swap(dirty_);
  for (std::uint32_t index : out) {
    auto it = cache_.find(index);
    if (it != cache_.end() && it->second.dirty) {
      it->second.dirty = false;
      ++clean_;
    }
  }
  return out;
}

}  // namespace qx::dos::fat
