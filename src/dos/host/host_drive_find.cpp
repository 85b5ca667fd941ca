// Find first / find next: "." and ".." in a subdirectory, the volume label in a labelled root,
// then the entries in host byte order, matched against the pattern and the attribute mask.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dos/dos_path.hpp"
#include "dos/host/attribute_prefetch.hpp"
#include "dos/host/attributes.hpp"
#include "dos/host/dos_time.hpp"
#include "dos/host/errno_map.hpp"
#include "dos/host/host_drive.hpp"
#include "dos/wildcard.hpp"

namespace qx::dos {

struct HostDrive::SearchState final : dos::SearchState {
  enum Phase { dot, dot_dot, label, entries, done };

  const HostDrive* owner = nullptr;
  std::shared_ptr<host::DirTable> table;
  std::string dir_host;
  host::UniqueFd dir_fd;
  Wildcard pattern{""};
  std::uint8_t mask = 0;
  Phase phase = dot;
  std::size_t index = 0;
  bool subdir = false;
  std::string label_name;
  struct stat dir_st {};
  struct stat parent_st {};
  bool narrowable = false;  // the mask takes every kind: the record's detail holds
  bool reads_ahead = false;  // a listing of a large directory
  // The entries read ahead: [ahead_begin, ahead_begin + ahead.size()).
  std::vector<host::AheadEntry> ahead;
  std::size_t ahead_begin = 0;
  std::size_t ahead_next = 0;  // the size of the next stretch
  std::size_t last = kNone;  // the entry found last, for remove_found
  bool walked = false;  // the directory reached with no link on the way, or as held
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};

namespace {

// The stretches a listing reads ahead: the first one small (a pane keeps 256 entries), each
// next one twice as long, up to the last size.
constexpr std::size_t kFirstStretch = 512;
constexpr std::size_t kLastStretch = 8192;

// The attributes a walk asks for, from the entry's type alone.
std::uint8_t kind_attributes(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return kDirectory;
  return (st.st_mode & S_IWUSR) != 0 ? 0 : kReadOnly;
}

void fill(FindRecord& r, std::string_view name, std::uint8_t attr, const struct stat& st) {
  std::size_t n = std::min(name.size(), sizeof r.name - 1);
  std::memcpy(r.name, name.data(), n);
  r.name[n] = '\0';
  r.attr = attr;
  host::DosStamp stamp = host::pack_time(st.st_mtim.tv_sec);
  r.date = stamp.date;
  r.time = stamp.time;
  std::uint64_t size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  r.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFF));
  r.link = false;
  r.id = FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

Status HostDrive::find_first(const char* pattern, std::uint8_t attr_mask, FindRecord& record) {
  record.search.reset();
  DosPath parsed;
  std::string last;
  Status error = split_search(pattern, parsed, last);
  if (error != kOk) return error;
  const int drive = parsed.drive;
  if (drive < 0 || !drives_[drive]) return kInvalidDrive;
  std::vector<std::string> dir_parts;
  error = resolve_search_dir(parsed, drive, drives_[drive]->cwd, dir_parts);
  if (error != kOk) return error;
  auto s = std::make_shared<SearchState>();
  if (held_dir(record.in, drive, dir_parts, s->dir_fd, s->dir_host) ||
      (record.no_links && open_dir_written(drive, dir_parts, s->dir_fd, s->dir_host) == kOk)) {
    // The directory as the pane holds it, or as reached with no link on the way.
    if (fstat(s->dir_fd.get(), &s->dir_st) != 0) return kPathNotFound;
    s->table = cache_.get_at(s->dir_fd.get(), s->dir_st, conv_, error);
    s->walked = true;
  } else if (record.no_links) {
    return kPathNotFound;
  } else {
    error = host_dir_of(drive, dir_parts, s->dir_host, s->dir_st);
    if (error != kOk) return error;
    s->table = cache_.get(s->dir_host, s->dir_st, conv_, error);
    s->dir_fd.reset(::open(s->dir_host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!s->dir_fd.valid()) return kPathNotFound;
  }
  if (!s->table) return kPathNotFound;
  s->narrowable = (attr_mask & kSearchBits) == kSearchBits;
  // A listing, not one name; on a FAT file system attributes come through its ioctls, by path.
  s->reads_ahead = last.find_first_of("*?") != std::string::npos &&
                   s->table->size() >= host::kPrefetchFromEntries && !s->table->fat;
  s->ahead_next = kFirstStretch;
  s->owner = this;
  s->pattern = Wildcard(last);
  s->mask = attr_mask;
  s->subdir = !dir_parts.empty();
  if (s->subdir) {
    std::string parent_host;
    dir_parts.pop_back();
    if (host_dir_of(drive, dir_parts, parent_host, s->parent_st) != kOk) s->parent_st = s->dir_st;
  } else {
    s->label_name = drives_[drive]->label;
  }
  record.search = s;
  return find_next(record) == kOk ? kOk : kNoMoreFiles;
}

Status HostDrive::find_next(FindRecord& record) {
  auto s = std::static_pointer_cast<SearchState>(record.search);
  if (!s || s->owner != this) return kNoMoreFiles;
  if (next_match(*s, record)) return kOk;
  record.search.reset();
  return kNoMoreFiles;
}

Status HostDrive::remove_found(const FindRecord& record) {
  auto s = std::static_pointer_cast<SearchState>(record.search);
  // Only a walk's own directory: a listing's may have been reached through a link.
  if (!s || s->owner != this || s->last == SearchState::kNone || !s->walked) return kAccessDenied;
  const char* name = s->table->names.host(s->last).data();
  const int dir = s->dir_fd.get();
  int result = unlinkat(dir, name, 0);
  if (result != 0 && (errno == EISDIR || errno == EPERM)) {
    struct stat st {};
    if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
      if (is_current_dir(st)) return kCurrentDirectory;
      result = unlinkat(dir, name, AT_REMOVEDIR);
    }
  }
  if (result != 0 && errno != ENOENT) return host::dos_error(errno);
  cache_.mark_stale(s->dir_st.st_dev, s->dir_st.st_ino);
  return kOk;
}

Status HostDrive::find_first_below(const FindRecord& parent, const char* pattern,
                                 std::uint8_t attr_mask, FindRecord& record) {
  auto p = std::static_pointer_cast<SearchState>(parent.search);
  if (!p || p->owner != this || p->last == SearchState::kNone || !p->walked) return kAccessDenied;
  const std::string name(p->table->names.host(p->last));
  const int parent_fd = p->dir_fd.get();
  // Found by its path; then it must be the entry itself, as below.
  record.no_links = false;
  const Status status = find_first(pattern, attr_mask, record);
  record.no_links = true;
  if (!status.ok()) return status;
  // The directory this search holds open must be the entry found, as it is now and not
  // through a link: one put there since would lead the walk out of its tree.
  auto s = std::static_pointer_cast<SearchState>(record.search);
  struct stat found {};
  struct stat opened {};
  const bool same = s &&
                    fstatat(parent_fd, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(found.st_mode) && fstat(s->dir_fd.get(), &opened) == 0 &&
                    found.st_dev == opened.st_dev && found.st_ino == opened.st_ino;
  if (same) {
    s->walked = true;
    return kOk;
  }
  record.search.reset();
  return kAccessDenied;
}

// The next stretch of entries from `i` on, the ones the pattern takes read ahead.
void HostDrive::read_ahead_from(SearchState& s, std::size_t i) {
  const std::size_t end = std::min(s.table->size(), i + s.ahead_next);
  s.ahead_next = std::min(s.ahead_next * 2, kLastStretch);
  std::vector<char> wanted(end - i, 0);
  for (std::size_t k = i; k < end; ++k) {
    wanted[k - i] = s.table->names.has_dos(k) && s.pattern.matches(s.table->names.dos(k));
  }
  s.ahead_begin = i;
  host::read_ahead(*s.table, s.dir_host, s.dir_fd.get(), i, wanted, s.ahead);
}

bool HostDrive::next_match(SearchState& s, FindRecord& record) {
  bool labels_only = s.mask == kVolumeLabel;
  bool dirs = (s.mask & kDirectory) != 0 && !labels_only;
  switch (s.phase) {
    case SearchState::dot:
      s.last = SearchState::kNone;
      s.phase = SearchState::dot_dot;
      if (s.subdir && dirs && s.pattern.matches(".")) {
        fill(record, ".", kDirectory, s.dir_st);
        return true;
      }
      [[fallthrough]];
    case SearchState::dot_dot:
      s.phase = SearchState::label;
      if (s.subdir && dirs && s.pattern.matches("..")) {
        fill(record, "..", kDirectory, s.parent_st);
        return true;
      }
      [[fallthrough]];
    case SearchState::label:
      s.phase = SearchState::entries;
      if (!s.label_name.empty() && (s.mask & kVolumeLabel) != 0 &&
          s.pattern.matches(s.label_name)) {
        struct stat st = s.dir_st;
        st.st_size = 0;
        fill(record, s.label_name, kVolumeLabel, st);
        return true;
      }
      [[fallthrough]];
    case SearchState::entries:
      while (!labels_only && s.index < s.table->size()) {
        std::size_t i = s.index++;
        if (!s.table->names.has_dos(i)) continue;
        const host::NamedEntry e = s.table->entry(i);
        if (!s.pattern.matches(e.dos)) continue;
        struct stat st {};
        bool link = false;
        const unsigned char type = s.table->names.type(i);
        // The detail may be lowered between calls (a reader that counts the rest).
        const FindDetail detail = s.narrowable ? record.detail : FindDetail::everything;
        if (detail == FindDetail::kinds && (type == DT_DIR || type == DT_REG)) {
          st.st_mode = type == DT_DIR ? S_IFDIR : S_IFREG;  // no look at the entry itself
          fill(record, e.dos, type == DT_DIR ? kDirectory : 0, st);
          s.last = i;
          return true;
        }
        if (s.reads_ahead && detail == FindDetail::everything) {
          if (i < s.ahead_begin || i >= s.ahead_begin + s.ahead.size()) read_ahead_from(s, i);
          const host::AheadEntry& a = s.ahead[i - s.ahead_begin];
          if (!a.ok) continue;
          st = a.st;
          link = a.link;
        } else if (!host::stat_entry(s.dir_fd.get(), e.host.data(), st, link)) {
          continue;
        }
        std::uint8_t attr = 0;
        if (detail == FindDetail::everything) {
          host::AttrPlace place{s.dir_host, s.dir_fd.get(), e.host.data(), e.dos, s.table->fat};
          attr = host::entry_attributes(*s.table, i, place, st);
        } else {
          attr = kind_attributes(st);
        }
        if (!mask_admits(attr, s.mask)) continue;
        fill(record, e.dos, attr, st);
        record.link = link;
        s.last = i;
        return true;
      }
      s.phase = SearchState::done;
      s.last = SearchState::kNone;
      [[fallthrough]];
    case SearchState::done:
      return false;
  }
  return false;
}

}  // namespace qx::dos
