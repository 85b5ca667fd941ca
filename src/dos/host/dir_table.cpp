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

// 8 bytes of a name from `from` on as a number that sorts as the bytes do.
std::uint64_t prefix_key(const std::string& name, std::size_t from) {
  std::uint64_t key = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
  }
  return key;
}

struct SortKey {
  std::uint64_t high, low;
  std::uint32_t index;
};

// Byte order, sorting on the first 16 bytes first: most names differ within them.
void sort_names(std::vector<std::string>& names, std::vector<unsigned char>& types) {
  std::vector<SortKey> keys(names.size());
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    keys[i] = {prefix_key(names[i], 0), prefix_key(names[i], 8), i};
  }
  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return names[a.index] < names[b.index];
  });
  std::vector<std::string> sorted(names.size());
  std::vector<unsigned char> sorted_types(types.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    sorted[i] = std::move(names[keys[i].index]);
    sorted_types[i] = types[keys[i].index];
  }
  names = std::move(sorted);
  types = std::move(sorted_types);
}

// The entries' host names in byte order, and their kinds; false on a read error.
bool read_names(DIR* dir, std::vector<std::string>& names, std::vector<unsigned char>& types) {
  errno = 0;
  while (dirent* d = readdir(dir)) {
    if (is_dot_entry(d->d_name)) continue;
    names.emplace_back(d->d_name);
    types.push_back(d->d_type);
  }
  if (errno != 0) return false;
  sort_names(names, types);
  return true;
}

}  // namespace

DirKey dir_key(const struct stat& st) {
  return {st.st_dev, st.st_ino, ns(st.st_mtim), ns(st.st_ctim)};
}

std::int64_t ctime_ns(const struct stat& st) { return ns(st.st_ctim); }

const NamedEntry* DirTable::find_dos(std::string_view dos) const {
  long i = by_dos.find(dos, entries);
  return i < 0 ? nullptr : &entries[static_cast<std::size_t>(i)];
}

const NamedEntry* DirTable::find_host(std::string_view host) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), host,
                             [](const NamedEntry& e, std::string_view h) { return e.host < h; });
  return it != entries.end() && it->host == host && !it->dos.empty() ? &*it : nullptr;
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
  bool ok = read_names(dir, names, table->types);
  int read_errno = errno;
  closedir(dir);
  if (!ok) {
    error = dos_error(read_errno);
    return nullptr;
  }
  const std::vector<NamedEntry> none;
  NameAssignment names_of =
      assign_dos_names(std::move(names), previous ? previous->entries : none, conv);
  table->entries = std::move(names_of.entries);
  table->by_dos = std::move(names_of.index);
  table->attrs.resize(table->entries.size());
  if (previous != nullptr) {
    for (std::size_t i = 0; i < table->entries.size(); ++i) {
      if (const NamedEntry* old = previous->find_host(table->entries[i].host)) {
        table->attrs[i] = previous->attrs[previous->index_of(old)];
      }
    }
  }
  if (previous != nullptr) {
    table->no_xattr = previous->no_xattr;
    table->xattr_at_missing = previous->xattr_at_missing;
  }
  return table;
}

}  // namespace qx::dos::host
