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

// Gives kOk or a DOS error, and leaves the check for a taken name to the kernel where it can.
// EINVAL also comes from moving a directory into itself; the plain rename below then fails with it
// again.
int rename_no_replace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return kOk;
  if (errno != EINVAL && errno != ENOSYS)
    return errno == EEXIST ? kAccessDenied : host::dos_error(errno);
  // A file system without the no-replace rename: the target was looked up before.
  struct stat st {};
  // lstat rather than stat, so a link whose target is gone still counts as a taken name.
  if (lstat(to.c_str(), &st) == 0) return kAccessDenied;
  return ::rename(from.c_str(), to.c_str()) == 0 ? kOk : host::dos_error(errno);
}

}  // namespace

// Want::parent lets the last component be missing, while the directories above it must be found;
// their absence is reported as a path error.
Status HostDrive::make_dir(const char* path) {
  Located loc;
  int error = locate(path, Want::parent, loc);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  if (loc.exists || loc.is_root()) return kAccessDenied;
  std::string host = new_host_name(loc, error);
  if (error != kOk) return error;
  // Tested before mkdir, so a path too long for DOS leaves no directory behind on the host.
  if (dos_path_text(loc.drive, loc.parts).size() + 1 > kMaxDirPath) return kPathNotFound;
  if (::mkdir(host.c_str(), 0777) != 0) return host::dos_error(errno);
  mark_changed(loc);
  return kOk;
}

// A link to a directory passes the directory test and is unlinked, leaving its target alone. For a
// real directory rmdir does the emptiness check, and ENOTEMPTY comes back as kAccessDenied.
Status HostDrive::remove_dir(const char* path) {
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

// Compares device and inode, not paths, since drives can overlap: with A=/home/me and Z=/, the
// directory WORK on A is also Z:\HOME\ME\WORK. A drive whose current directory can't be resolved
// is passed over.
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

// Never overwrites: an existing target is refused here and again by rename_no_replace. Two drives
// count as different devices even when both lie on one host file system.
Status HostDrive::rename(const char* from, const char* to) {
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
  // The own-name case arises only when moving to another directory, as in the same one the target
  // would exist and be refused above. new_host_name isn't called then, and `error` is still kOk.
  std::string target =
      own_name ? host::join_host(dst.dir_host, src.entry->host) : new_host_name(dst, error);
  if (error != kOk) return error;
  error = rename_no_replace(src.host, target);
  if (error != kOk) return error;
  // The entry leaves one directory and appears in another, so both are marked.
  mark_changed(src);
  mark_changed(dst);
  return kOk;
}

// The counterpart of rename that may overwrite. The source has to be a regular file, and an
// existing target can be neither a link nor a directory.
Status HostDrive::replace_file(const char* from, const char* to) {
  Located src;
  Located dst;
  int error = locate(from, Want::existing, src);
  if (error != kOk) return error;
  if (src.is_root() || !S_ISREG(src.st.st_mode)) return kAccessDenied;
  error = locate(to, Want::parent, dst);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  if (dst.drive != src.drive) return kNotSameDevice;
  if (dst.is_root() || (dst.exists && (dst.link || S_ISDIR(dst.st.st_mode)))) return kAccessDenied;
  // An existing target keeps its host spelling; only a new one gets a name made from the DOS path.
  std::string target = dst.exists ? dst.host : new_host_name(dst, error);
  if (error != kOk) return error;
  // rename(2) replaces the name itself: a link put there meanwhile is replaced, never followed.
  if (::rename(src.host.c_str(), target.c_str()) != 0) return host::dos_error(errno);
  mark_changed(src);
  mark_changed(dst);
  return kOk;
}

// Finds the entry that a copy of `name` would replace. The exact host name goes first; the DOS
// name is tried only if it is the file's own, because another long name in this directory may have
// been given the same alias.
const host::NamedEntry* HostDrive::copy_entry(const CopyName& name,
                                              std::shared_ptr<host::DirTable>& table,
                                              const std::string& dir_host) {
  if (const host::NamedEntry* e = table->find_host(name.real)) return e;
  if (!name.own) return nullptr;  // an alias: only the real name counts
  return lookup(table, dir_host, name.dos);
}

// `own` says whether the DOS name is just the host name in upper case: true for "readme.txt" as
// README.TXT, false for a long name shown under an alias. copy_entry relies on it, so "readme.txt"
// can match "Readme.TXT" at the destination.
Status HostDrive::copy_name(const char* path, CopyName& name) {
  Located src;
  int error = locate(path, Want::existing, src);
  if (error != kOk) return error;
  if (src.entry == nullptr) return kAccessDenied;
  name.dos = src.entry->dos;
  name.real = src.entry->host;
  name.own = upper_dos(host::host_name_to_sjis(src.entry->host, conv_)) == src.entry->dos;
  return kOk;
}

// Works out the DOS path a copy will have in `dir` and whether something is there already; nothing
// on the host is changed. `exists` is cleared first, so it reads false on each failure.
Status HostDrive::copy_place(const CopyName& name, const char* dir, std::string& place,
                             bool& exists) {
  Located at;
  exists = false;
  if (name.dos.empty()) return kFileNotFound;
  int error = locate(dir, Want::existing, at);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  if (!S_ISDIR(at.st.st_mode)) return kPathNotFound;
  auto table = cache_.get(at.host, at.st, conv_, error);
  if (!table) return kPathNotFound;
  const host::NamedEntry* e = copy_entry(name, table, at.host);
  std::vector<std::string> parts = at.parts;
  // A matched entry contributes its own DOS name, which can differ from the source's alias because
  // aliases belong to a directory.
  parts.push_back(e != nullptr ? e->dos : upper_dos(name.dos));
  place = dos_path_text(at.drive, parts);
  exists = e != nullptr;
  return kOk;
}

// Gives a file already lying in the destination directory its final name there. With no matching
// entry it takes the source's real host name, long or not; otherwise it replaces the match and
// keeps that entry's spelling.
Status HostDrive::place_copy(const char* from, const CopyName& name) {
  Located copy;
  int error = locate(from, Want::existing, copy);
  if (error != kOk) return error;
  if (copy.is_root() || copy.link || !S_ISREG(copy.st.st_mode)) return kAccessDenied;
  if (name.dos.empty() || name.real.empty()) return kFileNotFound;
  const host::NamedEntry* e = copy_entry(name, copy.dir, copy.dir_host);
  if (e == nullptr) {
    error = rename_no_replace(copy.host, host::join_host(copy.dir_host, name.real));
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
  // Marked even if the rename failed: a refusal because the name was taken means the table had
  // missed that entry.
  mark_changed(copy);
  return error;
}

// Links are removed as links, including those to directories, and the read-only attribute is
// consulted only for real files.
Status HostDrive::remove_file(const char* path) {
  Located loc;
  int error = locate(path, Want::existing, loc);
  if (error != kOk) return error;
  if (loc.is_root() || (S_ISDIR(loc.st.st_mode) && !loc.link)) return kAccessDenied;
  if (!loc.link && (attributes_of(loc) & kReadOnly) != 0) return kAccessDenied;
  if (::unlink(loc.host.c_str()) != 0) return host::dos_error(errno);
  mark_changed(loc);
  return kOk;
}

Status HostDrive::get_attributes(const char* path, std::uint8_t& attr) {
  Located loc;
  int error = locate(path, Want::existing, loc);
  if (error != kOk) return error;
  attr = attributes_of(loc);
  return kOk;
}

Status HostDrive::set_attributes(const char* path, std::uint8_t attr) {
  Located loc;
  int error = locate(path, Want::existing, loc);
  if (error != kOk) return error;
  // The root must be turned away here, since it has no directory entry and `loc.entry` is used
  // below.
  if ((attr & kVolumeLabel) != 0 || loc.is_root()) return kAccessDenied;
  if (loc.link && !S_ISREG(loc.st.st_mode) && !S_ISDIR(loc.st.st_mode)) return kAccessDenied;
  // The place borrows the host name's characters from `loc.entry`, so `loc` has to live until the
  // write is done.
  host::AttrPlace place{loc.dir_host, -1, loc.entry->host.c_str(), loc.entry->dos, loc.dir->fat};
  return host::write_attributes(place, loc.st, attr);
}

}  // namespace qx::dos
