/*
 * Keeps directory tables in a map by device and inode, with a list of the same ids in order of
 * use. A lookup returns the kept table while its key matches the given stat and it is not marked
 * stale; otherwise the directory is read again, with the old table as the source of earlier names,
 * and the result takes the old one's place. Each store then trims from the least recently used
 * end. Tables are shared pointers, so one that a caller still holds outlives its eviction.
 */
#include "dos/host/dir_cache.hpp"

#include <fcntl.h>

#include <cerrno>

#include "dos/host/errno_map.hpp"

namespace qx::dos::host {
namespace {

constexpr std::size_t kMaxTables = 4096;             // directories kept
constexpr std::size_t kMaxEntries = 600000;          // entries kept over all tables
constexpr std::int64_t kClockDoubt_ns = 2000000000;  // changes this close may share a time

}  // namespace

std::shared_ptr<DirTable> DirCache::get(const std::string& path, const struct stat& st,
                                        cp932::Converter& conv, Status& error) {
  Id id{st.st_dev, st.st_ino};
  auto it = slots_.find(id);
  if (it != slots_.end() && !it->second.stale && it->second.table->key == dir_key(st)) {
    // splice moves the list node without copying it, so the iterator kept in the slot stays valid.
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.table;
  }
  return rebuild(path, id, conv, error);
}

std::shared_ptr<DirTable> DirCache::get_at(int dirfd, const struct stat& st,
                                           cp932::Converter& conv, Status& error) {
  Id id{st.st_dev, st.st_ino};
  auto it = slots_.find(id);
  if (it != slots_.end() && !it->second.stale && it->second.table->key == dir_key(st)) {
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.table;
  }
  // Opening "." gives a separate descriptor with its own read position; rebuild_from takes that
  // one over, and dirfd stays the caller's.
  return rebuild_from(::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), id, conv, error);
}

std::shared_ptr<DirTable> DirCache::after_miss_at(int dirfd, const DirTable& table,
                                                  cp932::Converter& conv) {
  // With the directory changed at 10.0 s and read at 10.5 s, a later change could carry the same
  // time, so one rebuild is due; read at 13 s, none is. A modification time ahead of the clock
  // gives a negative difference and also counts as close.
  if (table.miss_rebuilt || table.built_ns - table.key.mtime_ns >= kClockDoubt_ns) return nullptr;
  Status error;
  auto rebuilt = rebuild_from(::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                              {table.key.dev, table.key.ino}, conv, error);
  // The cache holds this same object, so the mark also stops further rebuilds after misses until
  // the table is next replaced.
  if (rebuilt) rebuilt->miss_rebuilt = true;
  return rebuilt;
}

std::shared_ptr<DirTable> DirCache::after_miss(const std::string& path, const DirTable& table,
                                               cp932::Converter& conv) {
  if (table.miss_rebuilt || table.built_ns - table.key.mtime_ns >= kClockDoubt_ns) return nullptr;
  // Dropped: a failed rebuild looks to the caller like one that was not due.
  Status error;
  auto rebuilt = rebuild(path, {table.key.dev, table.key.ino}, conv, error);
  if (rebuilt) rebuilt->miss_rebuilt = true;
  return rebuilt;
}

void DirCache::mark_stale(dev_t dev, ino_t ino) {
  auto it = slots_.find({dev, ino});
  // The table is kept, not erased, because the rebuild takes the earlier DOS names from it.
  if (it != slots_.end()) it->second.stale = true;
}

std::shared_ptr<DirTable> DirCache::rebuild(const std::string& path, const Id& id,
                                            cp932::Converter& conv, Status& error) {
  return rebuild_from(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), id, conv, error);
}

std::shared_ptr<DirTable> DirCache::rebuild_from(int fd, const Id& id, cp932::Converter& conv,
                                                 Status& error) {
  if (fd < 0) {
    error = dos_error(errno);
    return nullptr;
  }
  auto it = slots_.find(id);
  // A plain pointer into the slot, valid through the build because store replaces the slot only
  // afterwards. If the build fails, the old slot stays as it was.
  const DirTable* previous = it == slots_.end() ? nullptr : it->second.table.get();
  auto table = build_dir_table(fd, previous, conv, error);
  if (!table) return nullptr;
  // What was opened is not the directory that was asked for: the table is returned but not kept,
  // as it would be filed under the wrong id.
  if (table->key.dev != id.first || table->key.ino != id.second) return table;  // replaced
  store(id, table);
  return table;
}

void DirCache::store(const Id& id, std::shared_ptr<DirTable> table) {
  auto it = slots_.find(id);
  if (it != slots_.end()) {
    entry_count_ -= it->second.table->size();
    // The list node goes first, since its iterator is stored in the slot erased next.
    uses_.erase(it->second.use);
    slots_.erase(it);
  }
  entry_count_ += table->size();
  uses_.push_front(id);
  slots_.emplace(id, Slot{std::move(table), uses_.begin(), false});
  evict();
}

void DirCache::evict() {
  // The newest table stays whatever its size: a single directory of 700000 entries is kept
  // although it is over the limit.
  while (uses_.size() > 1 && (uses_.size() > kMaxTables || entry_count_ > kMaxEntries)) {
    auto it = slots_.find(uses_.back());
    entry_count_ -= it->second.table->size();
    slots_.erase(it);
    uses_.pop_back();
  }
}

}  // namespace qx::dos::host
