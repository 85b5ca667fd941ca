// The tables of the directories read in this run, by device and inode. A table is rebuilt when
// the directory's modification or change time moved, after the layer's own change in it, and
// once after a lookup miss when the directory changed close to the build (a file system's
// clock may give two changes the same time). Rebuilt tables keep earlier DOS names. The cache
// is bounded: the least recently used tables go first.
#pragma once

#include <sys/stat.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "dos/errors.hpp"
#include "dos/host/dir_table.hpp"
#include "text/cp932.hpp"

namespace qx::dos::host {

class DirCache {
 public:
  // The table of the host directory `path`, whose stat is `st`. Null and a DOS error on failure.
  std::shared_ptr<DirTable> get(const std::string& path, const struct stat& st,
                                cp932::Converter& conv, Status& error);
  // The same for the directory open as `dirfd` (kept by the caller): read through it, never
  // through a name that may lead elsewhere by now.
  std::shared_ptr<DirTable> get_at(int dirfd, const struct stat& st, cp932::Converter& conv,
                                   Status& error);
  // After `table` missed a name: the rebuilt table when a rebuild is due, else null.
  std::shared_ptr<DirTable> after_miss(const std::string& path, const DirTable& table,
                                       cp932::Converter& conv);
  std::shared_ptr<DirTable> after_miss_at(int dirfd, const DirTable& table,
                                          cp932::Converter& conv);
  // The layer changed the directory: the next get rebuilds it.
  void mark_stale(dev_t dev, ino_t ino);

 private:
  using Id = std::pair<dev_t, ino_t>;
  struct Slot {
    std::shared_ptr<DirTable> table;
    std::list<Id>::iterator use;
    bool stale = false;
  };

  std::shared_ptr<DirTable> rebuild(const std::string& path, const Id& id, cp932::Converter& conv,
                                    Status& error);
  // Builds from `fd` (taken over).
  std::shared_ptr<DirTable> rebuild_from(int fd, const Id& id, cp932::Converter& conv,
                                         Status& error);
  void store(const Id& id, std::shared_ptr<DirTable> table);
  void evict();

  std::map<Id, Slot> slots_;
  std::list<Id> uses_;  // most recent first
  std::size_t entry_count_ = 0;
};

}  // namespace qx::dos::host
