/*
 * Splits a large directory's entries into ranges and fills their attribute slots in parallel, with
 * the calling thread taking the first range. Workers share the table but write only the slots of
 * their own range, so no lock is needed. What they learn about the file system is kept apart and
 * merged into the table after the join.
 */
#include "dos/host/attribute_prefetch.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "dos/host/attributes.hpp"

namespace qx::dos::host {
namespace {

constexpr unsigned kMaxWorkers = 4;

// What a worker learns of the file system besides the attributes.
struct WorkerFlags {
  bool no_xattr = false;
  bool xattr_at_missing = false;
};

void prefetch_range(DirTable& table, std::string_view dir_host, int dir_fd, std::size_t begin,
                    std::size_t end, WorkerFlags& learned) {
  // `read_attributes` updates the flags it is given; passing the shared table would make the
  // workers race on them.
  DirTable flags;  // the file-system flags only, private to this worker
  flags.fat = table.fat;
  flags.no_xattr = table.no_xattr;
  flags.xattr_at_missing = table.xattr_at_missing;
  for (std::size_t i = begin; i < end; ++i) {
    const NamedEntry& e = table.entries[i];
    AttrSlot& slot = table.attrs[i];
    struct stat st {};
    bool link = false;
    // Skips entries without a DOS name, slots already filled (a change time of 0 or more) and
    // entries that have vanished.
    if (e.dos.empty() || slot.ctime_ns >= 0 || !stat_entry(dir_fd, e.host.c_str(), st, link)) {
      continue;
    }
    AttrPlace place{dir_host, dir_fd, e.host.c_str(), e.dos, table.fat};
    slot = {st.st_ino, ctime_ns(st), read_attributes(place, st, flags)};
  }
  learned = {flags.no_xattr, flags.xattr_at_missing};
}

}  // namespace

bool stat_entry(int dir_fd, const char* name, struct stat& st, bool& link) {
  if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  link = S_ISLNK(st.st_mode);
  struct stat target {};
  // A dangling link keeps the status of the link itself and still counts as present.
  if (link && fstatat(dir_fd, name, &target, 0) == 0) st = target;
  return true;
}

void prefetch_attributes(DirTable& table, std::string_view dir_host, int dir_fd) {
  const std::size_t n = table.entries.size();
  if (n < kPrefetchFromEntries || table.fat) return;
  // `hardware_concurrency` may return 0, which the clamp turns into one worker.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
  std::vector<WorkerFlags> learned(workers);
  std::vector<std::thread> threads;
  // Rounded up so that no entry is left over: 5000 entries on 3 workers give chunks of 1667, 1667
  // and 1666.
  const std::size_t chunk = (n + workers - 1) / workers;
  for (unsigned w = 1; w < workers; ++w) {
    const std::size_t begin = std::min(n, w * chunk);
    const std::size_t end = std::min(n, begin + chunk);
    try {
      threads.emplace_back(prefetch_range, std::ref(table), dir_host, dir_fd, begin, end,
                           std::ref(learned[w]));
    } catch (const std::system_error&) {
      // Letting the exception out would destroy threads that are still joinable, which ends the
      // program; the range is done here instead.
      prefetch_range(table, dir_host, dir_fd, begin, end, learned[w]);  // no thread to be had
    }
  }
  prefetch_range(table, dir_host, dir_fd, 0, std::min(n, chunk), learned[0]);
  for (std::thread& t : threads) t.join();
  for (const WorkerFlags& f : learned) {
    table.no_xattr = table.no_xattr || f.no_xattr;
    table.xattr_at_missing = table.xattr_at_missing || f.xattr_at_missing;
  }
}

}  // namespace qx::dos::host
