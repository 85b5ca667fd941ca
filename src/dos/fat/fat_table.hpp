// The file allocation table, held in memory as the first copy's bytes. Changes are recorded
// sector by sector, so that the writer puts each changed sector into every copy.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "dos/fat/boot_sector.hpp"

namespace qx::dos::fat {

enum class Link { free, next, end, bad, invalid };

class FatTable {
 public:
  FatTable(const FatLayout& layout, std::vector<std::uint8_t> first_copy);

  std::uint32_t get(std::uint32_t cluster) const;
  void set(std::uint32_t cluster, std::uint32_t value);
  Link link_of(std::uint32_t value) const;
  std::uint32_t end_mark() const { return mask_; }
  std::uint32_t free_count() const { return free_; }
  std::uint32_t last_cluster() const { return layout_.cluster_count + 1; }

  // The clusters of the chain that begins at `first`, at most `limit` of them; false when the
  // chain ends anywhere but at an end mark (free, bad or out-of-range link, or a loop).
  bool chain(std::uint32_t first, std::vector<std::uint32_t>& out,
             std::size_t limit = ~std::size_t{0}) const;

  // No link out of range, no cluster linked from two places, no loop.
  bool sound() const;
  // The two reserved entries as a formatted volume has them: the media byte with the other
  // bits set, then an end mark (on FAT16 and FAT32 the volume's clean and error flags aside).
  bool first_entries_sound() const;
  // Which clusters no other cluster links to (the first clusters of chains).
  std::vector<bool> chain_heads() const;

  std::span<const std::uint8_t> bytes() const { return bytes_; }
  // The sectors changed since the last take, by index within one copy.
  std::set<std::uint32_t> take_dirty_sectors();

 private:
  FatLayout layout_;
  std::vector<std::uint8_t> bytes_;
  std::uint32_t mask_;
  std::uint32_t free_ = 0;
  std::set<std::uint32_t> dirty_;
};

}  // namespace qx::dos::fat
