// The 8.3 names of one directory's entries. The mapping depends only on the set of host names
// (taken in byte order), never on the order the directory lists them:
//   1. a host name that converts to CP932 (or is Shift-JIS bytes: host_names::to_sjis) and,
//      upper-cased, is a legal 8.3 name not yet taken keeps it;
//   2. every other name gets an alias made from its own host name alone (its first two bytes,
//      a hash of the whole name, its extension: LO1F2C~3.TXT), so that it is the same in every
//      run whatever other names the directory holds. Two names whose alias is the same are
//      told apart by the next alias of the same hash sequence: the one first in byte order
//      keeps the first alias. Names added later change no alias but one that is exactly
//      theirs (about one pair in 600,000 of names beginning alike).
// Names assigned before (a rebuilt table) keep their DOS names.
//
// A table of a few hundred thousand names costs little more than the names themselves: they
// lie in blocks, each after a byte that holds the entry's kind, and are reached by 32-bit
// offsets in byte order. An ASCII host name whose DOS name is the name upper-cased (most of
// them) stores no DOS name: it is worked out when asked. Only the others (aliases, Shift-JIS
// names) are stored, in a list by entry. The index by DOS name holds one 32-bit slot for
// about three quarters of an entry each.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp932.hpp"

namespace qx::dos::host {

// One entry of a table, as a view into it: valid while the table lives.
struct NamedEntry {
  std::uint32_t index = 0;  // its place in byte order
  std::string_view host;    // the host name's bytes, NUL-terminated in the table
  std::string dos;          // "NAME.EXT" or "NAME"; empty when no alias was left (not in practice)
};

class NameTable {
 public:
  NameTable() = default;
  NameTable(NameTable&&) = default;
  NameTable& operator=(NameTable&&) = default;

  // Adds a host name as the directory gives it, with its kind (DT_*, below 16). False when the
  // table can hold no more (4 GiB of names).
  bool add(std::string_view host, unsigned char type);
  // Puts the names in byte order and gives them their DOS names, those of `previous` (may be
  // null) first.
  void assign(const NameTable* previous, cp932::Converter& conv);

  std::size_t size() const { return order_.size(); }
  // NUL-terminated.
  std::string_view host(std::size_t i) const;
  unsigned char type(std::size_t i) const;
  bool has_dos(std::size_t i) const;
  std::string dos(std::size_t i) const;
  NamedEntry entry(std::size_t i) const;
  // The entry with this upper-case DOS name, or -1.
  long find_dos(std::string_view name) const;
  // The entry with this host name (whether it has a DOS name or not), or -1.
  long find_host(std::string_view host) const;
  // Every entry, in byte order (views into this table: none of a temporary one).
  std::vector<NamedEntry> entries() const&;
  std::vector<NamedEntry> entries() && = delete;

 private:
  static constexpr std::size_t kBlock = 1u << 16;
  static constexpr unsigned char kTypeBits = 0x0F;
  static constexpr unsigned char kStored = 0x10;  // the DOS name is in `stored_`
  static constexpr unsigned char kNoName = 0x20;  // no DOS name was left
  static constexpr std::uint32_t kStoredSlot = 0x80000000u;

  struct StoredName {
    std::uint32_t entry;
    std::array<char, 12> name;  // NUL-padded
    std::string_view view() const;
  };

  const char* record(std::uint32_t offset) const {
    return blocks_[offset >> 16].get() + (offset & 0xFFFF);
  }
  char* record(std::uint32_t offset) { return blocks_[offset >> 16].get() + (offset & 0xFFFF); }
  const char* name_at(std::size_t i) const { return record(order_[i]) + 1; }
  bool implicit_name(std::size_t i, std::string_view name) const;
  bool slot_is(std::uint32_t slot, std::string_view name) const;
  std::uint32_t slot_entry(std::uint32_t slot) const;
  std::size_t home(std::uint32_t hash) const;
  // Gives `name` to entry `i` unless another entry has it.
  bool take(std::string_view name, std::uint32_t i);
  bool give_alias(std::uint32_t i, cp932::Converter& conv);
  void sort_stored();

  std::vector<std::unique_ptr<char[]>> blocks_;  // records: kind byte, host name, NUL
  std::size_t block_used_ = kBlock;
  std::vector<std::uint32_t> order_;   // the records' offsets, in host byte order
  std::vector<StoredName> stored_;     // by entry
  std::vector<std::uint32_t> slots_;   // entry + 1, or kStoredSlot | place in stored_ + 1; 0 free
};

// A table of `hosts` alone (any order), with the names of `previous` kept.
NameTable assign_dos_names(const std::vector<std::string>& hosts, const NameTable& previous,
                           cp932::Converter& conv);

// The CP932 form of a host name (host_names::to_sjis), unconvertible characters as '_'.
std::string host_name_to_sjis(std::string_view host, cp932::Converter& conv);

}  // namespace qx::dos::host
