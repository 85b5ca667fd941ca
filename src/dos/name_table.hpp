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
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp932.hpp"

namespace qx::dos::host {

struct NamedEntry {
  std::string host;  // the host name's bytes
  std::string dos;   // "NAME.EXT" or "NAME"; empty when no alias was left (not in practice)
};

// The entries' DOS names, by open addressing over the entry indices (no allocation per name).
class DosNameIndex {
 public:
  void reset(std::size_t entries);
  // The entry with this name, or -1.
  long find(std::string_view name, const std::vector<NamedEntry>& entries) const;
  // Gives `name` to entry `i` unless another entry has it.
  bool take(std::string name, std::uint32_t i, std::vector<NamedEntry>& entries);

 private:
  std::vector<std::uint64_t> slots_;  // the name's hash << 32 | entry index + 1; 0 when free
  std::size_t mask_ = 0;
};

struct NameAssignment {
  std::vector<NamedEntry> entries;  // in the order of the host names
  DosNameIndex index;
};

// `hosts` sorted in byte order; `previous` sorted by host name.
NameAssignment assign_dos_names(std::vector<std::string> hosts,
                                const std::vector<NamedEntry>& previous, cp932::Converter& conv);

// The CP932 form of a host name (host_names::to_sjis), unconvertible characters as '_'.
std::string host_name_to_sjis(std::string_view host, cp932::Converter& conv);

}  // namespace qx::dos::host
