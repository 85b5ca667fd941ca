/*
 * Packs a directory's host names into blocks of records and gives them DOS names that can be
 * searched by either name. Names enter through add, which only appends; assign then sorts the
 * record offsets and claims DOS names through take: those of an earlier table, then names legal as
 * they are, then hashed aliases. take fills the hash index that find_dos reads. The lookups count
 * on the order that assign leaves, so they belong after it.
 */
#include "dos/name_table.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "dos/dos_name.hpp"
#include "text/host_names.hpp"
#include "text/sjis.hpp"

namespace qx::dos::host {
namespace {

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The host name's own DOS name, when it has one.
bool natural_name(std::string_view host, cp932::Converter& conv, std::string& out) {
  if (!host_names::to_sjis(host, conv, out, "_")) return false;
  sjis::upper_case_ascii(out.data(), out.size());
  return is_legal_83(out);
}

std::uint32_t hash_name(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a, then the final mix of MurmurHash3
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  return h ^ (h >> 16);
}

// The first 8 bytes of a name as a number that sorts as they do, the bytes from its NUL on as
// 0 (they may belong to the next record); `ends` tells that the name ends within them.
std::uint64_t head8(const char* p, bool& ends) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  // The lowest byte that is 0 (bytes above it may be flagged falsely, never below).
  const std::uint64_t zero = (v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull;
  ends = zero != 0;
  // The flag is bit 7 of the NUL's byte, so rounding down to a multiple of 8 counts the bits
  // before it. For "AB" the flag is bit 23, 16 bits are kept, and the swap gives
  // 0x4142000000000000.
  if (ends) v &= (std::uint64_t{1} << (std::countr_zero(zero) & ~7)) - 1;
  return __builtin_bswap64(v);
}

}  // namespace

std::string host_name_to_sjis(std::string_view host, cp932::Converter& conv) {
  std::string out;
  (void)host_names::to_sjis(host, conv, out, "_");  // "_" where a character has no form
  return out;
}

std::string_view NameTable::StoredName::view() const {
  return {name.data(), static_cast<std::size_t>(std::find(name.begin(), name.end(), '\0') -
                                                name.begin())};
}

bool NameTable::add(std::string_view host, unsigned char type) {
  const std::size_t need = host.size() + 2;  // and 8 bytes set after it, read by the sort
  // block_used_ starts at kBlock, so the first name opens the first block. The 8 extra bytes are
  // not counted as used: the next record overwrites them.
  if (block_used_ + need + 8 > kBlock) {
    // An offset has 16 bits for the block and 16 for the place in it: byte 40 of block 2 is
    // 0x00020028.
    if (blocks_.size() == (std::size_t{1} << 16)) return false;
    blocks_.emplace_back(new char[kBlock]);  // left as it is: only what is written is touched
    block_used_ = 0;
  }
  char* at = blocks_.back().get() + block_used_;
  at[0] = static_cast<char>(type & kTypeBits);
  std::memcpy(at + 1, host.data(), host.size());
  std::memset(at + 1 + host.size(), 0, 9);  // its NUL, and what the sort reads past it
  order_.push_back(static_cast<std::uint32_t>((blocks_.size() - 1) << 16 | block_used_));
  block_used_ += need;
  return true;
}

std::string_view NameTable::host(std::size_t i) const { return name_at(i); }

unsigned char NameTable::type(std::size_t i) const {
  return static_cast<unsigned char>(*record(order_[i])) & kTypeBits;
}

bool NameTable::has_dos(std::size_t i) const {
  return (static_cast<unsigned char>(*record(order_[i])) & kNoName) == 0;
}

std::string NameTable::dos(std::size_t i) const {
  const auto kind = static_cast<unsigned char>(*record(order_[i]));
  if ((kind & kNoName) != 0) return {};
  if ((kind & kStored) != 0) {
    // Needs stored_ in entry order, which holds only once sort_stored has run; assign therefore
    // asks only the previous table for its DOS names.
    auto it = std::lower_bound(stored_.begin(), stored_.end(), i,
                               [](const StoredName& s, std::size_t e) { return s.entry < e; });
    return std::string(it->view());
  }
  std::string out(name_at(i));
  for (char& c : out) c = upper(c);
  return out;
}

NamedEntry NameTable::entry(std::size_t i) const {
  return {static_cast<std::uint32_t>(i), host(i), dos(i)};
}

std::vector<NamedEntry> NameTable::entries() const& {
  std::vector<NamedEntry> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.push_back(entry(i));
  return out;
}

bool NameTable::implicit_name(std::size_t i, std::string_view name) const {
  const char* host = name_at(i);
  std::size_t k = 0;
  // The NUL test keeps the walk inside the record when `name` is the longer one; the test after
  // the loop refuses a longer host name, as "a.txt" for "A.TX".
  for (; k < name.size(); ++k) {
    if (host[k] == '\0' || upper(host[k]) != name[k]) return false;
  }
  return host[k] == '\0';
}

bool NameTable::slot_is(std::uint32_t slot, std::string_view name) const {
  // Slots are kept one higher so that 0 can mean free: entry 5 is 6, place 3 in stored_ is
  // 0x80000004.
  const std::uint32_t v = slot - 1;
  if ((v & kStoredSlot) != 0) return stored_[v & ~kStoredSlot].view() == name;
  return implicit_name(v, name);
}

std::uint32_t NameTable::slot_entry(std::uint32_t slot) const {
  const std::uint32_t v = slot - 1;
  return (v & kStoredSlot) != 0 ? stored_[v & ~kStoredSlot].entry : v;
}

// Scales the hash to the slot count by its high bits, which is why hash_name ends with a mix:
// 0x80000000 with 16 slots gives slot 8.
std::size_t NameTable::home(std::uint32_t hash) const {
  return static_cast<std::size_t>((std::uint64_t{hash} * slots_.size()) >> 32);
}

long NameTable::find_dos(std::string_view name) const {
  if (slots_.empty()) return -1;
  // Wraps at the end of the table; a missing name ends the walk because assign leaves free slots.
  for (std::size_t at = home(hash_name(name));; at = at + 1 == slots_.size() ? 0 : at + 1) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) return -1;
    if (slot_is(slot, name)) return static_cast<long>(slot_entry(slot));
  }
}

long NameTable::find_host(std::string_view host) const {
  auto it = std::lower_bound(order_.begin(), order_.end(), host,
                             [&](std::uint32_t off, std::string_view h) {
                               return std::string_view(record(off) + 1) < h;
                             });
  if (it == order_.end() || std::string_view(record(*it) + 1) != host) return -1;
  return it - order_.begin();
}

// The free slot that ends the search for the name is also where it goes in, so find_dos meets it
// on the same walk. Entry `i` must have no name yet. On false nothing has changed, and the caller
// may try another name.
bool NameTable::take(std::string_view name, std::uint32_t i) {
  std::size_t at = home(hash_name(name));
  for (; slots_[at] != 0; at = at + 1 == slots_.size() ? 0 : at + 1) {
    if (slot_is(slots_[at], name)) return false;
  }
  char& kind = *record(order_[i]);
  if (is_ascii(name) && implicit_name(i, name)) {
    slots_[at] = i + 1;
  } else {
    // The zeroed array ends a short name; one of 12 bytes, such as LO1F2C~3.TXT, fills it without
    // a NUL, which view allows for.
    StoredName s{i, {}};
    std::copy_n(name.data(), std::min(name.size(), s.name.size()), s.name.begin());
    slots_[at] = (kStoredSlot | static_cast<std::uint32_t>(stored_.size())) + 1;
    stored_.push_back(s);
    kind = static_cast<char>(static_cast<unsigned char>(kind) | kStored);
  }
  kind = static_cast<char>(static_cast<unsigned char>(kind) & ~kNoName);
  return true;
}

// Gives entry `i` its alias: the first of the host name's own aliases (name_hash with probe
// 0, 1, ...) that no entry holds yet.
bool NameTable::give_alias(std::uint32_t i, cp932::Converter& conv) {
  const std::string_view host = name_at(i);
  const AliasParts parts = alias_parts(host_name_to_sjis(host, conv));
  constexpr std::uint32_t kProbes = 1u << 20;  // far more than a directory holds names
  for (std::uint32_t probe = 0; probe < kProbes; ++probe) {
    if (take(hashed_alias(parts, name_hash(host, probe)), i)) return true;
  }
  return false;
}

// The stored names in entry order, and the index's slots moved with them.
void NameTable::sort_stored() {
  std::vector<std::uint32_t> by_entry(stored_.size());
  for (std::uint32_t k = 0; k < by_entry.size(); ++k) by_entry[k] = k;
  std::sort(by_entry.begin(), by_entry.end(), [&](std::uint32_t a, std::uint32_t b) {
    return stored_[a].entry < stored_[b].entry;
  });
  // Maps old positions to new ones. With entries 7, 2, 5 stored in that order, position 0 moves to
  // 2 and its slot value 0x80000001 becomes 0x80000003. The slots themselves stay put, since their
  // place follows from the name's hash.
  std::vector<std::uint32_t> place(stored_.size());
  std::vector<StoredName> sorted(stored_.size());
  for (std::uint32_t k = 0; k < by_entry.size(); ++k) {
    place[by_entry[k]] = k;
    sorted[k] = stored_[by_entry[k]];
  }
  stored_ = std::move(sorted);
  for (std::uint32_t& slot : slots_) {
    if (slot != 0 && ((slot - 1) & kStoredSlot) != 0) {
      slot = (kStoredSlot | place[(slot - 1) & ~kStoredSlot]) + 1;
    }
  }
}

void NameTable::assign(const NameTable* previous, cp932::Converter& conv) {
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const char* x = record(a) + 1;
    const char* y = record(b) + 1;
    bool x_ends = false;
    bool y_ends = false;
    const std::uint64_t hx = head8(x, x_ends);
    const std::uint64_t hy = head8(y, y_ends);
    // Equal heads mean that both names end within 8 bytes, and are the same, or that neither does,
    // so that both can be read from byte 8 on.
    if (hx != hy) return hx < hy;
    return !x_ends && std::strcmp(x + 8, y + 8) < 0;  // as unsigned bytes
  });
  order_.shrink_to_fit();
  const std::size_t n = size();
  for (std::size_t i = 0; i < n; ++i) {
    // Drops a kStored left by an earlier assign, whose list is cleared below.
    char& kind = *record(order_[i]);
    kind = static_cast<char>((static_cast<unsigned char>(kind) & kTypeBits) | kNoName);
  }
  stored_.clear();
  slots_.assign(std::max<std::size_t>(16, n + n / 3 + 1), 0);  // at most three quarters full
  // Earlier assignments first (both tables are in host byte order).
  if (previous != nullptr) {
    std::size_t old = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::string_view host = name_at(i);
      while (old < previous->size() && previous->host(old) < host) ++old;
      // Without has_dos, the empty string of a nameless entry would be claimed as a name.
      if (old < previous->size() && previous->host(old) == host && previous->has_dos(old)) {
        (void)take(previous->dos(old), i);
      }
    }
  }
  std::string name;
  // Runs before the aliases so that no new alias can occupy a legal name. Byte order settles a
  // clash: "A.TXT" sorts before "a.txt" and gets the name, and the other goes on to the alias
  // loop.
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!has_dos(i) && natural_name(name_at(i), conv, name)) (void)take(name, i);
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!has_dos(i)) (void)give_alias(i, conv);  // none: no alias left
  }
  // Has to come last: take appends to stored_ in the order names are claimed, not by entry.
  sort_stored();
  stored_.shrink_to_fit();
}

NameTable assign_dos_names(const std::vector<std::string>& hosts, const NameTable& previous,
                           cp932::Converter& conv) {
  NameTable table;
  for (const std::string& h : hosts) (void)table.add(h, 0);
  table.assign(&previous, conv);
  return table;
}

}  // namespace qx::dos::host
