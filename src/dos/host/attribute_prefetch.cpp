/*
 * Reads the status and attribute bytes of a stretch of directory entries, split into chunks among
 * up to four threads, the caller's own included. Each worker fills only its own slots of `out` and
 * its own flags, and leaves the table's cache unchanged. After the join the caller alone merges
 * the flags and stores the new attributes in the cache, which is why no lock is taken.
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
constexpr std::size_t kShareFrom = 256;  // entries a stretch must have to be shared out

// What a worker learns of the file system besides the attributes.
struct WorkerFlags {
  bool no_xattr = false;
  bool xattr_at_missing = false;
};

void read_range(DirTable& table, std::string_view dir_host, int dir_fd, std::size_t begin,
                std::size_t from, std::size_t to, const std::vector<char>& wanted,
                std::vector<AheadEntry>& out, WorkerFlags& learned) {
  // read_attributes sets flags in the table it is given, so a private one keeps the threads from
  // writing to the shared table.
  DirTable flags;  // the file-system flags only, private to this worker
  flags.fat = table.fat;
  flags.no_xattr = table.no_xattr;
  flags.xattr_at_missing = table.xattr_at_missing;
  for (std::size_t k = from; k < to; ++k) {
    const std::size_t i = begin + k;
    AheadEntry& a = out[k];
    if (wanted[k] == 0 || !table.names.has_dos(i)) continue;
    const NamedEntry e = table.entry(i);
    a.ok = stat_entry(dir_fd, e.host.data(), a.st, a.link);
    if (!a.ok) continue;
    const AttrSlot* slot = table.cached_attr(i);  // the cache is only read while workers run
    // A slot counts only while inode and change time both match. The entry then stays `ok` without
    // `read`, and the merge leaves its slot alone.
    if (slot != nullptr && slot->ino == a.st.st_ino && slot->ctime_ns == ctime_ns(a.st)) continue;
    AttrPlace place{dir_host, dir_fd, e.host.data(), e.dos, table.fat};
    a.attr = read_attributes(place, a.st, flags);
    a.read = true;
  }
  learned = {flags.no_xattr, flags.xattr_at_missing};
}

}  // namespace

bool stat_entry(int dir_fd, const char* name, struct stat& st, bool& link) {
  if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  link = S_ISLNK(st.st_mode);
  struct stat target {};
  // A link whose target can't be reached keeps its own status and still counts as present.
  if (link && fstatat(dir_fd, name, &target, 0) == 0) st = target;
  return true;
}

void read_ahead(DirTable& table, std::string_view dir_host, int dir_fd, std::size_t begin,
                const std::vector<char>& wanted, std::vector<AheadEntry>& out) {
  const std::size_t n = wanted.size();
  out.assign(n, AheadEntry{});
  // A stretch too short to share is read here.
  const unsigned workers =
      n < kShareFrom ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
  std::vector<WorkerFlags> learned(workers);
  std::vector<std::thread> threads;
  // Rounded up so that no entry is left over: 1001 entries on 4 workers give chunks of 251, the
  // last one 248.
  const std::size_t chunk = (n + workers - 1) / workers;
  for (unsigned w = 1; w < workers; ++w) {
    const std::size_t from = std::min(n, w * chunk);
    const std::size_t to = std::min(n, from + chunk);
    try {
      threads.emplace_back(read_range, std::ref(table), dir_host, dir_fd, begin, from, to,
                           std::cref(wanted), std::ref(out), std::ref(learned[w]));
    } catch (const std::system_error&) {
      // When no thread can be started its range is read here, so the result is the same, only
      // slower.
      read_range(table, dir_host, dir_fd, begin, from, to, wanted, out, learned[w]);
    }
  }
  read_range(table, dir_host, dir_fd, begin, 0, std::min(n, chunk), wanted, out, learned[0]);
  for (std::thread& t : threads) t.join();
  for (const WorkerFlags& f : learned) {
    table.no_xattr = table.no_xattr || f.no_xattr;
    table.xattr_at_missing = table.xattr_at_missing || f.xattr_at_missing;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const AheadEntry& a = out[k];
    if (a.read) {
      table.attrs[static_cast<std::uint32_t>(begin + k)] = {a.st.st_ino, ctime_ns(a.st), a.attr};
    }
  }
}

}  // namespace qx::dos::host
