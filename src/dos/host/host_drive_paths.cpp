// Resolution of DOS paths to host paths through the per-directory tables, and back.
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

bool is_dir(const struct stat& st) { return S_ISDIR(st.st_mode); }

// stat following links; a dangling link reports itself.
bool stat_entry(const std::string& path, struct stat& st, bool& link) {
  // The name itself is looked at first, so a failure here means it is gone, while a link whose
  // target is missing still counts as present.
  struct stat lst {};
  if (lstat(path.c_str(), &lst) != 0) return false;
  link = S_ISLNK(lst.st_mode);
  if (!link) {
    st = lst;
    return true;
  }
  // A dangling link keeps the link's own mode, neither directory nor regular file, so locate_parts
  // will not pass through it and find_file refuses it.
  if (stat(path.c_str(), &st) != 0) st = lst;
  return true;
}

}  // namespace

// On a miss the cache may hand back a rebuilt table. It replaces the caller's pointer, because the
// entry's index has meaning only in the table it came from, and attributes_of later uses the two
// together.
std::optional<host::NamedEntry> HostDrive::lookup(std::shared_ptr<host::DirTable>& table,
                                        const std::string& dir, std::string_view dos) {
  if (!is_legal_83(dos)) return std::nullopt;
  if (auto e = table->find_dos(dos)) return e;
  if (auto rebuilt = cache_.after_miss(dir, *table, conv_)) {
    table = rebuilt;
    return table->find_dos(dos);
  }
  return std::nullopt;
}

Status HostDrive::parse_path(const char* path, Want want, int& drive,
                          std::vector<std::string>& parts, std::string& given) {
  DosPath parsed;
  if (path == nullptr || !parse_dos_path(path, parsed)) return kPathNotFound;
  drive = parsed.drive;
  if (drive < 0 || !drives_[drive]) return kInvalidDrive;
  ResolvedPath resolved;
  // A name about to be made is resolved differently from one that must exist; `given` keeps its
  // text for new_name to cut.
  const LastName last = want == Want::parent ? LastName::to_make : LastName::as_written;
  const Status status = resolve_dos_path(parsed, drive, drives_[drive]->cwd, last, resolved);
  if (!status.ok()) return status;
  parts = std::move(resolved.parts);
  given = std::move(resolved.given);
  return kOk;
}

Status HostDrive::locate(const char* path, Want want, Located& out) {
  int drive = 0;
  std::vector<std::string> parts;
  const Status error = parse_path(path, want, drive, parts, out.given);
  return error != kOk ? error : locate_parts(drive, std::move(parts), want, out);
}

// Walks down from the drive's root, one directory table per level. The drive must be mounted, as
// its root is read unchecked. With Want::parent a missing last name is still kOk: `exists` stays
// false and `host` and `st` are not filled in, so callers test `exists` first.
Status HostDrive::locate_parts(int drive, std::vector<std::string> parts, Want want, Located& out) {
  if (dos_path_text(drive, parts).size() > kMaxFilePath) return kPathNotFound;
  // A name in a held directory (a pane's) is the one in the directory held.
  Status held_error = kOk;
  const Anchor* held = start_of(drive, parts, held_error);
  if (held_error != kOk) return held_error;
  // Only a name directly inside the held directory goes this way: with A\B held, A\B\C.TXT has 2 +
  // 1 = 3 parts and matches, while A\B\D\C.TXT has 4 and is walked from the root.
  if (held != nullptr && held->parts.size() + 1 == parts.size()) {
    return walk(drive, std::move(parts), want, out);
  }
  out.drive = drive;
  out.parts = std::move(parts);
  out.dir.reset();
  out.entry.reset();
  out.exists = false;
  out.link = false;
  std::string host = drives_[drive]->root;
  struct stat st {};
  if (stat(host.c_str(), &st) != 0 || !is_dir(st)) return kPathNotFound;
  for (std::size_t i = 0; i < out.parts.size(); ++i) {
    Status error;
    auto table = cache_.get(host, st, conv_, error);
    if (!table) return kPathNotFound;
    std::optional<host::NamedEntry> e = lookup(table, host, out.parts[i]);
    bool last = i + 1 == out.parts.size();
    // Recorded before the entry is known to exist, since a caller making a new name needs its
    // directory.
    if (last) {
      out.dir_host = host;
      out.dir_st = st;
      out.dir = table;
      out.entry = e;
    }
    if (!e) {
      if (!last) return kPathNotFound;
      return want == Want::parent ? kOk : kFileNotFound;
    }
    host = host::join_host(host, e->host);
    bool link = false;
    // The table listed the entry but the host no longer has it; the entry is dropped so that the
    // result reads like a plain miss.
    if (!stat_entry(host, st, link)) {
      if (!last) return kPathNotFound;
      out.entry.reset();
      return want == Want::parent ? kOk : kFileNotFound;
    }
    if (!last && !is_dir(st)) return kPathNotFound;
    out.link = link;
  }
  // For the root the loop never runs: it stands as its own directory, with neither table nor
  // entry.
  if (out.parts.empty()) {
    out.dir_host = host;
    out.dir_st = st;
  }
  out.host = host;
  out.st = st;
  out.exists = true;
  return kOk;
}

Status HostDrive::host_dir_of(int drive, const std::vector<std::string>& parts, std::string& host,
                         struct stat& st) {
  Located loc;
  Status error = locate_parts(drive, parts, Want::existing, loc);
  if (error != kOk) return path_error(error);
  if (!is_dir(loc.st)) return kPathNotFound;
  host = loc.host;
  st = loc.st;
  return kOk;
}

std::uint8_t HostDrive::attributes_of(Located& loc) {
  // The root has no entry to look up, so its attributes come from the mode bits alone.
  if (loc.is_root() || !loc.dir || !loc.entry) {
    return static_cast<std::uint8_t>(kDirectory | ((loc.st.st_mode & S_IWUSR) ? 0 : kReadOnly));
  }
  host::AttrPlace place{loc.dir_host, -1, loc.entry->host.data(), loc.entry->dos, loc.dir->fat};
  return host::entry_attributes(*loc.dir, loc.entry->index, place, loc.st);
}

std::string HostDrive::new_name(const Located& loc, Status& error) {
  std::string name = cut_to_83(loc.given);
  if (name.empty() || !is_legal_83(upper_dos(name)) || loc.is_root()) {
    error = kPathNotFound;
    return {};
  }
  // The name must survive the trip to UTF-8 and back, letter case aside; otherwise the file made
  // would show up under another DOS name.
  std::string utf8 = conv_.to_utf8(name, "");
  std::string back;
  if (!conv_.from_utf8(utf8, back, "_") || upper_dos(back) != upper_dos(name)) {
    error = kPathNotFound;
    return {};
  }
  error = kOk;
  return utf8;
}

std::string HostDrive::new_host_name(const Located& loc, Status& error) {
  std::string name = new_name(loc, error);
  return error == kOk ? host::join_host(loc.dir_host, name) : std::string();
}

// Marks the directory holding the name, by device and inode, so the path it was reached by does
// not matter.
void HostDrive::mark_changed(const Located& loc) {
  cache_.mark_stale(loc.dir_st.st_dev, loc.dir_st.st_ino);
}

// On false, `drive` and `parts` may already be partly filled and must not be used.
bool HostDrive::translate_host(std::string_view host, bool allow_missing, int& drive,
                             std::vector<std::string>& parts) {
  std::vector<std::string> rest;
  std::string canonical = host::canonical_host(host);
  if (!host::locate_host_path(drives_, canonical, drive, rest)) return false;
  parts.clear();
  std::string dir = drives_[drive]->root;
  bool missing = false;
  for (const std::string& name : rest) {
    struct stat st {};
    std::optional<host::NamedEntry> e;
    std::shared_ptr<host::DirTable> table;
    Status error;
    // After the first missing name `dir` no longer advances, so later names must not be looked up
    // in it. For a/new/x with only `a` present, `new` and `x` are just converted, giving A\NEW\X.
    if (!missing && stat(dir.c_str(), &st) == 0 && is_dir(st)) {
      table = cache_.get(dir, st, conv_, error);
      if (table) e = table->find_host(name);
    }
    if (e) {
      parts.push_back(e->dos);
      dir = host::join_host(dir, name);
      continue;
    }
    std::string sjis = upper_dos(host::host_name_to_sjis(name, conv_));
    if (!allow_missing || !is_legal_83(sjis)) return false;
    missing = true;
    parts.push_back(sjis);
  }
  return true;
}

std::optional<std::string> HostDrive::dos_path_of_host(std::string_view host) {
  int drive = 0;
  std::vector<std::string> parts;
  if (!translate_host(host, true, drive, parts)) return std::nullopt;
  return dos_path_text(drive, parts);
}

// Also answers for a file not made yet, with the host path it would get.
Status HostDrive::host_path(const char* path, std::string& host) {
  Located loc;
  Status error = locate(path, Want::parent, loc);
  if (error != kOk) return error;
  if (loc.exists) {
    host = loc.host;
    return kOk;
  }
  host = new_host_name(loc, error);
  return error;
}

}  // namespace qx::dos

namespace qx::dos {

// A link to a regular file passes, since the mode tested is its target's.
Status HostDrive::find_file(const char* path, std::string& host, struct stat& st,
                            std::string& dos) {
  Located loc;
  const Status error = locate(path, Want::existing, loc);
  if (error != kOk) return error;
  if (!S_ISREG(loc.st.st_mode)) return kAccessDenied;
  host = loc.host;
  st = loc.st;
  dos = dos_path_text(loc.drive, loc.parts);
  return kOk;
}

}  // namespace qx::dos
