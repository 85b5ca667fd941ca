// The first listing of a large directory reads every entry's attributes (a stat and an
// extended attribute each) ahead, on a few worker threads, into the table's attribute cache.
// The search itself stays one thread: the workers are joined before it returns its first entry.
#pragma once

#include <string_view>

#include "dos/host/dir_table.hpp"

namespace qx::dos::host {

// Directories smaller than this are read entry by entry, as they are searched.
inline constexpr std::size_t kPrefetchFromEntries = 4096;

// Fills the attribute slots of `table` that are still empty; `dir_fd` is the open directory.
void prefetch_attributes(DirTable& table, std::string_view dir_host, int dir_fd);

// The entry's status, followed through a symbolic link (`link` tells that it was one); false
// when the entry has gone.
bool stat_entry(int dir_fd, const char* name, struct stat& st, bool& link);

}  // namespace qx::dos::host
