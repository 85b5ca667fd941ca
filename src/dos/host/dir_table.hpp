// The table of one host directory: its entries in host byte order with their DOS names and
// kinds, an index by DOS name, and the attribute bytes read so far (only those: a listing's
// first screen reads a few hundred of a huge directory).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dos/errors.hpp"
#include "dos/name_table.hpp"
#include "text/cp932.hpp"

namespace qx::dos::host {

// What a table was built from: the directory's identity and times.
struct DirKey {
  dev_t dev = 0;
  ino_t ino = 0;
  std::int64_t mtime_ns = 0;
  std::int64_t ctime_ns = 0;
  bool operator==(const DirKey&) const = default;
};
DirKey dir_key(const struct stat& st);
std::int64_t ctime_ns(const struct stat& st);

// An entry's attribute byte, valid while the inode and its change time are the same.
struct AttrSlot {
  ino_t ino = 0;
  std::int64_t ctime_ns = -1;
  std::uint8_t attr = 0;
};

struct DirTable {
  DirKey key;
  std::int64_t built_ns = 0;  // wall clock when the directory was read
  bool miss_rebuilt = false;  // rebuilt once after a lookup miss
  bool fat = false;           // on a FAT file system (attributes through its ioctls)
  bool no_xattr = false;      // the file system refuses extended attributes
  NameTable names;
  std::unordered_map<std::uint32_t, AttrSlot> attrs;  // by entry
  bool xattr_at_missing = false;  // the kernel has no getxattrat: paths are used

  std::size_t size() const { return names.size(); }
  NamedEntry entry(std::size_t i) const { return names.entry(i); }
  // The entry with this upper-case DOS name, or none.
  std::optional<NamedEntry> find_dos(std::string_view dos) const;
  // The entry with this host name, or none (nor when it has no DOS name).
  std::optional<NamedEntry> find_host(std::string_view host) const;
  // The cached attribute slot of entry `i`, or null.
  const AttrSlot* cached_attr(std::size_t i) const;
};

// Reads the directory open as `dirfd` (taken over) into a new table; `previous` (may be null)
// gives the names kept from an earlier table. Null and `error` (a DOS error) on failure.
std::shared_ptr<DirTable> build_dir_table(int dirfd, const DirTable* previous,
                                          cp932::Converter& conv, Status& error);

}  // namespace qx::dos::host
