/*
 * Reads one directory into a table of names and looks entries up in it. The build takes the
 * directory's identity and times first, then the names, then assigns DOS names with the previous
 * table as a guide, and last carries over attribute slots and file system flags. The descriptor
 * passed in is closed on every return from the build, on failure too.
 */
#include "dos/host/dir_table.hpp"

#include <dirent.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "dos/host/errno_map.hpp"

namespace qx::dos::host {
namespace {

std::int64_t ns(const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

// The wall clock, not a monotonic one, because the value is compared with file times.
std::int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return ns(t);
}

bool is_dot_entry(const char* name) {
  // Only "." and ".." match; names such as ".x" and "..." are ordinary entries.
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The entries' host names and kinds, as the directory gives them; false on a read error.
bool read_names(DIR* dir, NameTable& names) {
  // readdir returns null both at the end and on an error, and only errno tells them apart.
  errno = 0;
  while (dirent* d = readdir(dir)) {
    if (is_dot_entry(d->d_name)) continue;
    if (!names.add(d->d_name, d->d_type)) {
      // Gives the caller an errno to turn into a DOS error, as for a failed read.
      errno = ENOMEM;
      return false;
    }
  }
  return errno == 0;
}

}  // namespace

DirKey dir_key(const struct stat& st) {
  return {st.st_dev, st.st_ino, ns(st.st_mtim), ns(st.st_ctim)};
}

std::int64_t ctime_ns(const struct stat& st) { return ns(st.st_ctim); }

std::optional<NamedEntry> DirTable::find_dos(std::string_view dos) const {
  const long i = names.find_dos(dos);
  if (i < 0) return std::nullopt;
  return names.entry(static_cast<std::size_t>(i));
}

std::optional<NamedEntry> DirTable::find_host(std::string_view host) const {
  const long i = names.find_host(host);
  // An entry without a DOS name is in the table but cannot be named by a DOS program, so it counts
  // as not found.
  if (i < 0 || !names.has_dos(static_cast<std::size_t>(i))) return std::nullopt;
  return names.entry(static_cast<std::size_t>(i));
}

// Does not check that the slot is current: its inode and change time are still to be compared with
// the file's.
const AttrSlot* DirTable::cached_attr(std::size_t i) const {
  auto it = attrs.find(static_cast<std::uint32_t>(i));
  return it == attrs.end() ? nullptr : &it->second;
}

std::shared_ptr<DirTable> build_dir_table(int dirfd, const DirTable* previous,
                                          cp932::Converter& conv, Status& error) {
  auto table = std::make_shared<DirTable>();
  struct stat st {};
  struct statfs fs {};
  if (fstat(dirfd, &st) != 0) {
    error = dos_error(errno);
    ::close(dirfd);
    return nullptr;
  }
  // Taken before the names are read: a change during the reading then moves the directory's times
  // past this key, and the next lookup rebuilds.
  table->key = dir_key(st);
  table->built_ns = now_ns();
  table->fat = fstatfs(dirfd, &fs) == 0 && fs.f_type == MSDOS_SUPER_MAGIC;
  // From here the stream owns the descriptor and closedir closes it; only when this call fails is
  // it closed by hand.
  DIR* dir = fdopendir(dirfd);
  if (dir == nullptr) {
    error = dos_error(errno);
    ::close(dirfd);
    return nullptr;
  }
  bool ok = read_names(dir, table->names);
  // Saved at once, since closedir may change errno.
  int read_errno = errno;
  closedir(dir);
  if (!ok) {
    error = dos_error(read_errno);
    return nullptr;
  }
  table->names.assign(previous ? &previous->names : nullptr, conv);
  if (previous != nullptr) {
    for (const auto& [old, slot] : previous->attrs) {
      // Slots are filed by entry number, and numbers can shift between builds: entry 3 may now be
      // entry 4. The host name links the two, and slots of names that have gone are dropped.
      const long i = table->names.find_host(previous->names.host(old));
      if (i >= 0) table->attrs.emplace(static_cast<std::uint32_t>(i), slot);
    }
  }
  if (previous != nullptr) {
    // Carried over so that a rebuild does not make the kernel be asked again for what it has
    // already refused.
    table->no_xattr = previous->no_xattr;
    table->xattr_at_missing = previous->xattr_at_missing;
  }
  return table;
}

}  // namespace qx::dos::host
