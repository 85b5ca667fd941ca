// A listing of a large directory reads its entries ahead, a stretch at a time, on a few worker
// threads: each entry's status, and its attribute byte into the table's cache when that holds
// none for it (a stat and an extended attribute each). The search itself stays one thread: the
// workers are joined before it returns the stretch's first entry. A stretch begins small and
// grows, so that a reader that wants the first few hundred entries reads little more.
#pragma once

#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "dos/host/dir_table.hpp"

namespace qx::dos::host {

// Directories smaller than this are read entry by entry, as they are searched.
inline constexpr std::size_t kPrefetchFromEntries = 4096;

// One entry read ahead.
struct AheadEntry {
  struct stat st {};
  bool link = false;  // a symbolic link, `st` what it points to
  bool ok = false;    // wanted and there
  bool read = false;  // `attr` was read for the table's cache
  std::uint8_t attr = 0;
};

// Reads the entries [begin, begin + wanted.size()) of `table` whose `wanted` is set into
// `out` (indexed from `begin`); `dir_fd` is the open directory. The attributes read are put in
// the table's cache when the workers are done.
void read_ahead(DirTable& table, std::string_view dir_host, int dir_fd, std::size_t begin,
                const std::vector<char>& wanted, std::vector<AheadEntry>& out);

// The entry's status, followed through a symbolic link (`link` tells that it was one); false
// when the entry has gone.
bool stat_entry(int dir_fd, const char* name, struct stat& st, bool& link);

}  // namespace qx::dos::host
