// Directories and names: make and remove directories, rename, delete, attributes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos_name.hpp"
#include "dos/dos_path.hpp"
#include "dos/host/attributes.hpp"
#include "dos/host/errno_map.hpp"
#include "dos/host/host_drive.hpp"

namespace qx::dos {
namespace {

Status rename_no_replace(int from_dir, const std::string& from, int to_dir, const std::string& to) {
  if (renameat2(from_dir, from.c_str(), to_dir, to.c_str(), RENAME_NOREPLACE) == 0) return kOk;
  if (errno != EINVAL && errno != ENOSYS)
    return errno == EEXIST ? kAccessDenied : host::dos_error(errno);
  // A file system without the no-replace rename: the target was looked up before.
  struct stat st {};
  if (fstatat(to_dir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return kAccessDenied;
  return renameat(from_dir, from.c_str(), to_dir, to.c_str()) == 0 ? kOk : host::dos_error(errno);
}

// Whether the user could have written the file `st` (named `name` in `dir`) itself: its owner,
// or one whom its mode lets write. A rename over it needs only the directory's permission,
// which is not the file's.
bool writable_by_user(int dir, const std::string& name, const struct stat& st) {
  if (st.st_uid == geteuid()) return true;
  return faccessat(dir, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

Status HostDrive::make_dir(const char* path) {
  Located loc;
  Status error = locate_written(path, Want::parent, loc);
  if (error != kOk) return path_error(error);
  if (loc.exists || loc.is_root()) return kAccessDenied;
  std::string name = new_name(loc, error);
  if (error != kOk) return error;
  if (dos_path_text(loc.drive, loc.parts).size() + 1 > kMaxDirPath) return kPathNotFound;
  if (::mkdirat(loc.dir_fd.get(), name.c_str(), 0777) != 0) return host::dos_error(errno);
  mark_changed(loc);
  return kOk;
}

Status HostDrive::remove_dir(const char* path) {
  Located loc;
  Status error = locate_written(path, Want::existing, loc);
  if (error != kOk) return path_error(error);
  if (!S_ISDIR(loc.st.st_mode)) return kPathNotFound;
  if (loc.is_root()) return kCurrentDirectory;
  // No drive's current directory, whichever drive names it.
  if (!loc.link && is_current_dir(loc.st)) return kCurrentDirectory;
  // A link to a directory goes as the link itself.
  int result = unlinkat(loc.dir_fd.get(), loc.name.c_str(), loc.link ? 0 : AT_REMOVEDIR);
  if (result != 0) return host::dos_error(errno);
  mark_changed(loc);
  return kOk;
}

bool HostDrive::is_current_dir(const struct stat& st) {
  for (int d = 0; d < 26; ++d) {
    std::string cwd_host;
    struct stat cwd_st {};
    if (drives_[d] && host_dir_of(d, drives_[d]->cwd, cwd_host, cwd_st) == kOk &&
        cwd_st.st_dev == st.st_dev && cwd_st.st_ino == st.st_ino) {
      return true;
    }
  }
  return false;
}

Status HostDrive::rename(const char* from, const char* to) {
  Located src;
  Located dst;
  Status error = locate_written(from, Want::existing, src);
  if (error != kOk) return error;
  if (src.is_root()) return kAccessDenied;
  error = locate_written(to, Want::parent, dst);
  if (error != kOk) return path_error(error);
  // A name taken since the drive table looked, or the one an 8.3 cut of it gives.
  if (dst.exists || dst.is_root()) return kAccessDenied;
  // Moved under its own 8.3 name, a file or directory keeps its real name.
  const bool own_name = src.entry && dst.parts.back() == src.entry->dos;
  std::string target = own_name ? std::string(src.entry->host) : new_name(dst, error);
  if (error != kOk) return error;
  error = rename_no_replace(src.dir_fd.get(), src.name, dst.dir_fd.get(), target);
  if (error != kOk) return error;
  mark_changed(src);
  mark_changed(dst);
  return kOk;
}

Status HostDrive::replace_file(const char* from, const char* to) {
  Located src;
  Located dst;
  Unnamed* unnamed = unnamed_at(from);
  Status error = unnamed != nullptr ? kOk : locate_written(from, Want::existing, src);
  if (error != kOk) return error;
  if (unnamed == nullptr && (src.is_root() || src.link || !S_ISREG(src.st.st_mode))) {
    return kAccessDenied;
  }
  error = locate_written(to, Want::parent, dst);
  if (error != kOk) return path_error(error);
  if (dst.is_root() || (dst.exists && (dst.link || S_ISDIR(dst.st.st_mode)))) return kAccessDenied;
  if (dst.exists && !writable_by_user(dst.dir_fd.get(), dst.name, dst.st)) return kAccessDenied;
  std::string target = dst.exists ? dst.name : new_name(dst, error);
  if (error != kOk) return error;
  if (unnamed != nullptr) {
    error = link_unnamed(*unnamed, dst.dir_fd.get(), target, dst.exists);
    if (error == kOk) mark_changed(dst);
    return error;
  }
  // rename(2) replaces the name itself: a link put there meanwhile is replaced, never followed.
  if (renameat(src.dir_fd.get(), src.name.c_str(), dst.dir_fd.get(), target.c_str()) != 0) {
    return host::dos_error(errno);
  }
  mark_changed(src);
  mark_changed(dst);
  return kOk;
}

std::optional<host::NamedEntry> HostDrive::copy_entry(const CopyName& name,
                                              std::shared_ptr<host::DirTable>& table,
                                              const std::string& dir_host, int dirfd) {
  if (auto e = table->find_host(name.real)) return e;
  if (!name.own) return std::nullopt;  // an alias: only the real name counts
  return dirfd >= 0 ? lookup_at(table, dirfd, name.dos) : lookup(table, dir_host, name.dos);
}

Status HostDrive::copy_name(const char* path, CopyName& name) {
  Located src;
  Status error = locate(path, Want::existing, src);
  if (error != kOk) return error;
  if (!src.entry) return kAccessDenied;
  name.dos = src.entry->dos;
  name.real = std::string(src.entry->host);
  name.own = upper_dos(host::host_name_to_sjis(src.entry->host, conv_)) == src.entry->dos;
  return kOk;
}

Status HostDrive::copy_place(const CopyName& name, const char* dir, std::string& place,
                             bool& exists) {
  Located at;
  exists = false;
  if (name.dos.empty()) return kFileNotFound;
  Status error = locate(dir, Want::existing, at);
  if (error != kOk) return path_error(error);
  if (!S_ISDIR(at.st.st_mode)) return kPathNotFound;
  auto table = cache_.get(at.host, at.st, conv_, error);
  if (!table) return kPathNotFound;
  std::optional<host::NamedEntry> e = copy_entry(name, table, at.host, -1);
  std::vector<std::string> parts = at.parts;
  parts.push_back(e ? e->dos : upper_dos(name.dos));
  place = dos_path_text(at.drive, parts);
  exists = e.has_value();
  return kOk;
}

Status HostDrive::place_copy(const char* from, const CopyName& name) {
  if (Unnamed* u = unnamed_at(from)) return place_unnamed(*u, name);
  Located copy;
  Status error = locate_written(from, Want::existing, copy);
  if (error != kOk) return error;
  if (copy.is_root() || copy.link || !S_ISREG(copy.st.st_mode)) return kAccessDenied;
  if (name.dos.empty() || name.real.empty()) return kFileNotFound;
  const int dir = copy.dir_fd.get();
  std::optional<host::NamedEntry> e = copy_entry(name, copy.dir, copy.dir_host, dir);
  if (!e) {
    error = rename_no_replace(dir, copy.name, dir, name.real);
  } else {
    // A link there is someone else's pointer, a directory no file's place, and a file the user
    // could not have written is not theirs to replace.
    struct stat st {};
    if (fstatat(dir, e->host.data(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode) || !writable_by_user(dir, std::string(e->host), st))) {
      return kAccessDenied;
    }
    // rename(2) replaces the name itself: a link put there meanwhile is replaced, never followed.
    error = renameat(dir, copy.name.c_str(), dir, e->host.data()) == 0 ? kOk
                                                                         : host::dos_error(errno);
  }
  mark_changed(copy);
  return error;
}

// The unnamed copy goes into its directory under the copy's place, as place_copy puts a named one.
Status HostDrive::place_unnamed(Unnamed& u, const CopyName& name) {
  if (name.dos.empty() || name.real.empty()) return kFileNotFound;
  struct stat dir_st {};
  if (fstat(u.dir.get(), &dir_st) != 0) return kPathNotFound;
  Status error = kOk;
  auto table = cache_.get_at(u.dir.get(), dir_st, conv_, error);
  if (!table) return kPathNotFound;
  const int dir = u.dir.get();
  std::optional<host::NamedEntry> e = copy_entry(name, table, "", dir);
  if (!e) return link_unnamed(u, dir, name.real, false);
  struct stat st {};
  if (fstatat(dir, e->host.data(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode) || !writable_by_user(dir, std::string(e->host), st))) {
    return kAccessDenied;
  }
  return link_unnamed(u, dir, std::string(e->host), true);
}

Status HostDrive::remove_file(const char* path) {
  if (const Unnamed* u = unnamed_at(path)) {
    forget_unnamed(*u);  // it had no name: closed, it is gone
    return kOk;
  }
  Located loc;
  Status error = locate_written(path, Want::existing, loc);
  if (error != kOk) return error;
  if (loc.is_root() || (S_ISDIR(loc.st.st_mode) && !loc.link)) return kAccessDenied;
  if (!loc.link && (attributes_of(loc) & kReadOnly) != 0) return kAccessDenied;
  if (unlinkat(loc.dir_fd.get(), loc.name.c_str(), 0) != 0) return host::dos_error(errno);
  mark_changed(loc);
  return kOk;
}

Status HostDrive::get_attributes(const char* path, std::uint8_t& attr) {
  if (const Unnamed* u = unnamed_at(path)) {
    struct stat st {};
    if (fstat(u->file.get(), &st) != 0) return host::dos_error(errno);
    const std::string own = host::descriptor_path(u->file.get());
    host::AttrPlace place{"", -1, u->name.c_str(), u->parts.back(), u->fat, own.c_str()};
    host::DirTable flags;
    attr = host::read_attributes(place, st, flags);
    return kOk;
  }
  Located loc;
  Status error = locate(path, Want::existing, loc);
  if (error != kOk) return error;
  attr = attributes_of(loc);
  return kOk;
}

Status HostDrive::set_attributes(const char* path, std::uint8_t attr) {
  if (const Unnamed* u = unnamed_at(path)) {
    if ((attr & kVolumeLabel) != 0) return kAccessDenied;
    struct stat st {};
    if (fstat(u->file.get(), &st) != 0) return host::dos_error(errno);
    const std::string own = host::descriptor_path(u->file.get());
    host::AttrPlace place{"", -1, u->name.c_str(), u->parts.back(), u->fat, own.c_str()};
    return host::write_attributes(place, st, attr);
  }
  Located loc;
  Status error = locate_written(path, Want::existing, loc);
  if (error != kOk) return error;
  if ((attr & kVolumeLabel) != 0 || loc.is_root()) return kAccessDenied;
  // The entry itself, held while its attributes change: a link there is written through never.
  host::UniqueFd entry(::openat(loc.dir_fd.get(), loc.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!entry.valid() || fstat(entry.get(), &st) != 0) return kFileNotFound;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return kAccessDenied;
  const std::string own = host::descriptor_path(entry.get());
  host::AttrPlace place{loc.dir_host, -1, loc.entry->host.data(), loc.entry->dos, loc.dir->fat,
                        own.c_str()};
  return host::write_attributes(place, st, attr);
}

}  // namespace qx::dos
