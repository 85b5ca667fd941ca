#include "dos/fat/fat_table.hpp"

#include "dos/fat/bytes.hpp"

namespace qx::dos::fat {

FatTable::FatTable(const FatLayout& layout, std::vector<std::uint8_t> first_copy)
    : layout_(layout),
      bytes_(std::move(first_copy)),
      mask_(layout.bits == 12   ? 0xFFF
            : layout.bits == 16 ? 0xFFFF
                                : 0x0FFFFFFF) {
  for (std::uint32_t c = 2; c <= last_cluster(); ++c) {
    if (get(c) == 0) ++free_;
  }
}

bool FatTable::first_entries_sound() const {
  const std::uint32_t media = mask_ & ~std::uint32_t{0xFF};
  if (get(0) != (media | layout_.media)) return false;
  // Bits 15 and 14 of FAT16 (27 and 26 of FAT32) say whether the volume was left clean.
  const std::uint32_t flags = layout_.bits == 12 ? 0 : layout_.bits == 16 ? 0xC000 : 0x0C000000;
  return (get(1) | flags) >= (mask_ & ~std::uint32_t{7});
}

std::uint32_t FatTable::get(std::uint32_t cluster) const {
  switch (layout_.bits) {
    case 12: {
      std::size_t at = cluster + cluster / 2;
      std::uint32_t v = le16(bytes_, at);
      return (cluster & 1) ? v >> 4 : v & 0xFFF;
    }
    case 16:
      return le16(bytes_, static_cast<std::size_t>(cluster) * 2);
    default:
      return le32(bytes_, static_cast<std::size_t>(cluster) * 4) & 0x0FFFFFFF;
  }
}

void FatTable::set(std::uint32_t cluster, std::uint32_t value) {
  std::uint32_t old = get(cluster);
  if (cluster >= 2 && cluster <= last_cluster()) {
    if (old == 0 && value != 0) --free_;
    if (old != 0 && value == 0) ++free_;
  }
  std::size_t at = 0, width = 0;
  switch (layout_.bits) {
    case 12: {
      at = cluster + cluster / 2;
      width = 2;
      std::uint32_t v = le16(bytes_, at);
      v = (cluster & 1) ? (v & 0x000F) | (value << 4) : (v & 0xF000) | (value & 0xFFF);
      put16(bytes_, at, v);
      break;
    }
    case 16:
      at = static_cast<std::size_t>(cluster) * 2;
      width = 2;
      put16(bytes_, at, value);
      break;
    default:
      at = static_cast<std::size_t>(cluster) * 4;
      width = 4;
      put32(bytes_, at, (le32(bytes_, at) & 0xF0000000) | (value & 0x0FFFFFFF));
      break;
  }
  dirty_.insert(static_cast<std::uint32_t>(at / layout_.sector_size));
  dirty_.insert(static_cast<std::uint32_t>((at + width - 1) / layout_.sector_size));
}

Link FatTable::link_of(std::uint32_t v) const {
  if (v == 0) return Link::free;
  if (v >= 2 && v <= last_cluster()) return Link::next;
  if (v == mask_ - 8) return Link::bad;  // 0xFF7, 0xFFF7, 0x0FFFFFF7
  if (v >= mask_ - 7) return Link::end;
  return Link::invalid;
}

bool FatTable::chain(std::uint32_t first, std::vector<std::uint32_t>& out,
                     std::size_t limit) const {
  out.clear();
  std::uint32_t c = first;
  while (true) {
    if (link_of(c) != Link::next) return false;
    if (out.size() >= layout_.cluster_count || out.size() >= limit) return out.size() >= limit;
    out.push_back(c);
    std::uint32_t v = get(c);
    Link l = link_of(v);
    if (l == Link::end) return true;
    if (l != Link::next) return false;
    c = v;
  }
}

std::vector<bool> FatTable::chain_heads() const {
  std::vector<bool> head(static_cast<std::size_t>(last_cluster()) + 1, true);
  for (std::uint32_t c = 2; c <= last_cluster(); ++c) {
    std::uint32_t v = get(c);
    if (link_of(v) == Link::next) head[v] = false;
  }
  return head;
}

bool FatTable::sound() const {
  std::vector<std::uint8_t> incoming(static_cast<std::size_t>(last_cluster()) + 1, 0);
  for (std::uint32_t c = 2; c <= last_cluster(); ++c) {
    std::uint32_t v = get(c);
    Link l = link_of(v);
    if (l == Link::invalid) return false;
    if (l == Link::next && incoming[v]++ != 0) return false;  // linked from two clusters
  }
  // Every used cluster must be reached from a chain's first cluster; the rest lie on loops.
  std::vector<bool> seen(incoming.size(), false);
  for (std::uint32_t c = 2; c <= last_cluster(); ++c) {
    if (incoming[c] != 0 || link_of(get(c)) == Link::free) continue;
    for (std::uint32_t x = c; link_of(x) == Link::next && !seen[x]; x = get(x)) seen[x] = true;
  }
  for (std::uint32_t c = 2; c <= last_cluster(); ++c) {
    Link l = link_of(get(c));
    if ((l == Link::next || l == Link::end) && !seen[c]) return false;
  }
  return true;
}

std::set<std::uint32_t> FatTable::take_dirty_sectors() {
  std::set<std::uint32_t> out;
  out.swap(dirty_);
  return out;
}

}  // namespace qx::dos::fat
