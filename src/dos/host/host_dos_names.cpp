// Directories and names: make and remove directories, rename, delete, attributes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "dos/dos_name.hpp"
#include "dos/dos_path.hpp"
#include "dos/host/attributes.hpp"
#include "dos/host/errno_map.hpp"
#include "dos/host/host_dos.hpp"

namespace qx::dos {
namespace {

int rename_no_replace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return kOk;
  if (errno != EINVAL && errno != ENOSYS)
    return errno == EEXIST ? kAccessDenied : host::dos_error(errno);
  // A file system without the no-replace rename: the target was looked up before.
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0) return kAccessDenied;
  return ::rename(from.c_str(), to.c_str()) == 0 ? kOk : host::dos_error(errno);
}

// Whether no one but this user (and root) can rename or replace an entry of the directories
// that lead to `dir`: each is owned by root or the user and is writable by no one else, or is
// sticky like /tmp. Otherwise another user could swap the directory for one of theirs.
bool ancestors_kept(const std::string& dir) {
  for (std::size_t slash = dir.find_last_of('/'); slash != std::string::npos && slash > 0;
       slash = dir.find_last_of('/', slash - 1)) {
    struct stat st {};
    if (stat(dir.substr(0, slash).c_str(), &st) != 0) return false;
    if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) return false;
  }
  struct stat root {};
  return stat("/", &root) == 0 && root.st_uid == 0 && (root.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The directory with every link on the way resolved.
std::string resolved(const std::string& dir) {
  char buffer[PATH_MAX];
  return realpath(dir.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

Status HostDos::make_dir(const char* path) {
  if (Dos* image = image_of_path(path)) return image->make_dir(path);
  Located loc;
  int error = locate(path, Want::parent, loc);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  if (loc.exists || loc.is_root()) return kAccessDenied;
  std::string host = new_host_name(loc, error);
  if (error != kOk) return error;
  if (dos_path_text(loc.drive, loc.parts).size() + 1 > kMaxDirPath) return kPathNotFound;
  if (::mkdir(host.c_str(), 0777) != 0) return host::dos_error(errno);
  mark_changed(loc);
  return kOk;
}

Status HostDos::remove_dir(const char* path) {
  if (Dos* image = image_of_path(path)) return image->remove_dir(path);
  Located loc;
  int error = locate(path, Want::existing, loc);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  if (!S_ISDIR(loc.st.st_mode)) return kPathNotFound;
  if (loc.is_root()) return kCurrentDirectory;
  // No drive's current directory, whichever drive names it.
  if (!loc.link && is_current_dir(loc.st)) return kCurrentDirectory;
  // A link to a directory goes as the link itself.
  int result = loc.link ? ::unlink(loc.host.c_str()) : ::rmdir(loc.host.c_str());
  if (result != 0) return host::dos_error(errno);
  mark_changed(loc);
  return kOk;
}

bool HostDos::is_current_dir(const struct stat& st) {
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

Status HostDos::rename(const char* from, const char* to) {
  Dos* image = image_of_path(from);
  if (image != nullptr && image == image_of_path(to)) return image->rename(from, to);
  if (image != nullptr || image_of_path(to) != nullptr) return kNotSameDevice;
  Located src;
  Located dst;
  int error = locate(from, Want::existing, src);
  if (error != kOk) return error;
  if (src.is_root()) return kAccessDenied;
  error = locate(to, Want::parent, dst);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  if (dst.drive != src.drive) return kNotSameDevice;
  if (dst.exists || dst.is_root()) return kAccessDenied;
  // Moved under its own 8.3 name, a file or directory keeps its real name.
  const bool own_name = src.entry != nullptr && dst.parts.back() == src.entry->dos;
  std::string target =
      own_name ? host::join_host(dst.dir_host, src.entry->host) : new_host_name(dst, error);
  if (error != kOk) return error;
  error = rename_no_replace(src.host, target);
  if (error != kOk) return error;
  mark_changed(src);
  mark_changed(dst);
  return kOk;
}

Status HostDos::replace_file(const char* from, const char* to) {
  Dos* image = image_of_path(from);
  if (image != nullptr && image == image_of_path(to)) return image->replace_file(from, to);
  if (image != nullptr || image_of_path(to) != nullptr) return kNotSameDevice;
  Located src;
  Located dst;
  int error = locate(from, Want::existing, src);
  if (error != kOk) return error;
  if (src.is_root() || !S_ISREG(src.st.st_mode)) return kAccessDenied;
  error = locate(to, Want::parent, dst);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  if (dst.drive != src.drive) return kNotSameDevice;
  if (dst.is_root() || (dst.exists && (dst.link || S_ISDIR(dst.st.st_mode)))) return kAccessDenied;
  std::string target = dst.exists ? dst.host : new_host_name(dst, error);
  if (error != kOk) return error;
  // rename(2) replaces the name itself: a link put there meanwhile is replaced, never followed.
  if (::rename(src.host.c_str(), target.c_str()) != 0) return host::dos_error(errno);
  mark_changed(src);
  mark_changed(dst);
  return kOk;
}

const host::NamedEntry* HostDos::copy_entry(const Located& original,
                                            std::shared_ptr<host::DirTable>& table,
                                            const std::string& dir_host) {
  if (const host::NamedEntry* e = table->find_host(original.entry->host)) return e;
  const std::string own = upper_dos(host::host_name_to_sjis(original.entry->host, *conv_));
  if (own != original.entry->dos) return nullptr;  // an alias: only the real name counts
  return lookup(table, dir_host, original.entry->dos);
}

Status HostDos::copy_place(const char* original, const char* dir, std::string& place,
                           bool& exists) {
  if (Dos* image = image_of_path(dir)) return image->copy_place(original, dir, place, exists);
  if (image_of_path(original) != nullptr) return image_copy_place(original, dir, place, exists);
  Located src;
  Located at;
  exists = false;
  int error = locate(original, Want::existing, src);
  if (error != kOk) return error;
  if (src.entry == nullptr) return kAccessDenied;
  error = locate(dir, Want::existing, at);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  if (!S_ISDIR(at.st.st_mode)) return kPathNotFound;
  auto table = cache_.get(at.host, at.st, *conv_, error);
  if (!table) return kPathNotFound;
  const host::NamedEntry* e = copy_entry(src, table, at.host);
  std::vector<std::string> parts = at.parts;
  parts.push_back(e != nullptr ? e->dos : src.entry->dos);
  place = dos_path_text(at.drive, parts);
  exists = e != nullptr;
  return kOk;
}

Status HostDos::place_copy(const char* from, const char* original) {
  if (Dos* image = image_of_path(from)) return image->place_copy(from, original);
  if (image_of_path(original) != nullptr) {
    // A file of an image has its 8.3 name as its real name: its copy's place is that name.
    std::string original_dir;
    std::string name;
    std::string dir;
    std::string own_name;
    if (!split_file_path(original, original_dir, name) || !split_file_path(from, dir, own_name)) {
      return kFileNotFound;
    }
    return replace_file(from, (dir + name).c_str());  // in from's own directory
  }
  Located copy;
  Located src;
  int error = locate(from, Want::existing, copy);
  if (error != kOk) return error;
  if (copy.is_root() || copy.link || !S_ISREG(copy.st.st_mode)) return kAccessDenied;
  error = locate(original, Want::existing, src);
  if (error != kOk) return error;
  if (src.entry == nullptr) return kAccessDenied;
  const host::NamedEntry* e = copy_entry(src, copy.dir, copy.dir_host);
  if (e == nullptr) {
    error = rename_no_replace(copy.host, host::join_host(copy.dir_host, src.entry->host));
  } else {
    const std::string target = host::join_host(copy.dir_host, e->host);
    // A link there is someone else's pointer, and a directory no file's place.
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))) {
      return kAccessDenied;
    }
    // rename(2) replaces the name itself: a link put there meanwhile is replaced, never followed.
    error = ::rename(copy.host.c_str(), target.c_str()) == 0 ? kOk : host::dos_error(errno);
  }
  mark_changed(copy);
  return error;
}

// The place in a host directory of a copy of a file on an image: the entry of its 8.3 name,
// which is its real name.
int HostDos::image_copy_place(const char* original, const char* dir, std::string& place,
                              bool& exists) {
  exists = false;
  std::string original_dir;
  std::string name;
  if (original == nullptr || !split_file_path(original, original_dir, name)) return kFileNotFound;
  Located at;
  int error = locate(dir, Want::existing, at);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  if (!S_ISDIR(at.st.st_mode)) return kPathNotFound;
  std::vector<std::string> parts = at.parts;
  parts.push_back(name);
  Located loc;
  error = locate_parts(at.drive, parts, Want::parent, loc);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  place = dos_path_text(loc.drive, loc.parts);
  exists = loc.exists;
  return kOk;
}

Status HostDos::remove_file(const char* path) {
  if (Dos* image = image_of_path(path)) return image->remove_file(path);
  Located loc;
  int error = locate(path, Want::existing, loc);
  if (error != kOk) return error;
  if (loc.is_root() || (S_ISDIR(loc.st.st_mode) && !loc.link)) return kAccessDenied;
  if (!loc.link && (attributes_of(loc) & kReadOnly) != 0) return kAccessDenied;
  if (::unlink(loc.host.c_str()) != 0) return host::dos_error(errno);
  mark_changed(loc);
  return kOk;
}

Status HostDos::check_private_dir_of(std::string_view name) {
  const std::string* value = variable(name);
  if (value == nullptr || value->size() < 2 || (*value)[0] != '/' || value->back() != '/') {
    return kPathNotFound;
  }
  int drive = 0;
  std::vector<std::string> parts;
  if (!translate_host(*value, false, drive, parts)) return kPathNotFound;
  // The name itself, not what a link there points to: without its final separators.
  const std::string dir = value->substr(0, value->find_last_not_of('/') + 1);
  if (dir.empty()) return kAccessDenied;  // the root is no one's own directory
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return kPathNotFound;
  if (S_ISLNK(st.st_mode)) return kAccessDenied;
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;
  // Owner and mode of what the name holds when opened, not of what it held a moment before.
  host::UniqueFd fd(
      ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return kAccessDenied;
  if (st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return kAccessDenied;
  // The way there, as named (a link on it lives in its parent) and as the links lead.
  const std::string real = resolved(dir);
  if (real.empty() || !ancestors_kept(dir) || !ancestors_kept(real)) return kAccessDenied;
  return kOk;
}

Status HostDos::get_attributes(const char* path, std::uint8_t& attr) {
  if (Dos* image = image_of_path(path)) return image->get_attributes(path, attr);
  Located loc;
  int error = locate(path, Want::existing, loc);
  if (error != kOk) return error;
  attr = attributes_of(loc);
  return kOk;
}

Status HostDos::set_attributes(const char* path, std::uint8_t attr) {
  if (Dos* image = image_of_path(path)) return image->set_attributes(path, attr);
  Located loc;
  int error = locate(path, Want::existing, loc);
  if (error != kOk) return error;
  if ((attr & kVolumeLabel) != 0 || loc.is_root()) return kAccessDenied;
  if (loc.link && !S_ISREG(loc.st.st_mode) && !S_ISDIR(loc.st.st_mode)) return kAccessDenied;
  host::AttrPlace place{loc.dir_host, -1, loc.entry->host.c_str(), loc.entry->dos, loc.dir->fat};
  return host::write_attributes(place, loc.st, attr);
}

}  // namespace qx::dos
