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

std::int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return ns(t);
}

bool is_dot_entry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The entries' host names in byte order; false on a read error.
bool read_names(DIR* dir, std::vector<std::string>& names) {
  errno = 0;
  while (dirent* d = readdir(dir)) {
    if (!is_dot_entry(d->d_name)) names.emplace_back(d->d_name);
  }
  if (errno != 0) return false;
  std::sort(names.begin(), names.end());
  return true;
}

}  // namespace

DirKey dir_key(const struct stat& st) {
  return {st.st_dev, st.st_ino, ns(st.st_mtim), ns(st.st_ctim)};
}

std::int64_t ctime_ns(const struct stat& st) { return ns(st.st_ctim); }

const NamedEntry* DirTable::find_dos(std::string_view dos) const {
  auto it = by_dos.find(std::string(dos));
  return it == by_dos.end() ? nullptr : &entries[it->second];
}

const NamedEntry* DirTable::find_host(std::string_view host) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), host,
                             [](const NamedEntry& e, std::string_view h) { return e.host < h; });
  return it != entries.end() && it->host == host ? &*it : nullptr;
}

std::shared_ptr<DirTable> build_dir_table(int dirfd, const DirTable* previous,
                                          cp932::Converter& conv, int& error) {
  auto table = std::make_shared<DirTable>();
  struct stat st {};
  struct statfs fs {};
  if (fstat(dirfd, &st) != 0) {
    error = dos_error(errno);
    ::close(dirfd);
    return nullptr;
  }
  table->key = dir_key(st);
  table->built_ns = now_ns();
  table->fat = fstatfs(dirfd, &fs) == 0 && fs.f_type == MSDOS_SUPER_MAGIC;
  DIR* dir = fdopendir(dirfd);
  if (dir == nullptr) {
    error = dos_error(errno);
    ::close(dirfd);
    return nullptr;
  }
  std::vector<std::string> names;
  bool ok = read_names(dir, names);
  int read_errno = errno;
  closedir(dir);
  if (!ok) {
    error = dos_error(read_errno);
    return nullptr;
  }
  const std::vector<NamedEntry> none;
  table->entries = assign_dos_names(std::move(names), previous ? previous->entries : none, conv);
  table->attrs.resize(table->entries.size());
  table->by_dos.reserve(table->entries.size());
  for (std::uint32_t i = 0; i < table->entries.size(); ++i) {
    table->by_dos.emplace(table->entries[i].dos, i);
    if (previous != nullptr) {
      if (const NamedEntry* old = previous->find_host(table->entries[i].host)) {
        table->attrs[i] = previous->attrs[previous->index_of(old)];
      }
    }
  }
  if (previous != nullptr) table->no_xattr = previous->no_xattr;
  return table;
}

}  // namespace qx::dos::host
