// The way to an entry that is to be changed: from the drive's root, opened once, or from the
// deepest held directory above the entry (a pane's, or a drive's current directory), each
// directory on the way opened through the one before it with O_NOFOLLOW, never through a
// symbolic link, and its table read through that descriptor. A directory swapped for a link
// since it was listed so redirects nothing: the change reaches the directory held, or the
// walk stops at the link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "dos/dos_name.hpp"
#include "dos/dos_path.hpp"
#include "dos/host/host_drive.hpp"

namespace qx::dos {

namespace {

constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool is_prefix(const std::vector<std::string>& head, const std::vector<std::string>& parts) {
  return head.size() <= parts.size() && std::equal(head.begin(), head.end(), parts.begin());
}

}  // namespace

int HostDrive::root_fd(int drive) {
  if (drive < 0 || drive >= 26 || !drives_[drive]) return -1;
  host::UniqueFd& fd = roots_[drive];
  // The root's own path is the user's choice in QX_DRIVES: its links are followed, once.
  if (!fd.valid()) fd.reset(::open(drives_[drive]->root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return fd.get();
}

const HostDrive::Anchor* HostDrive::start_of(int drive, const std::vector<std::string>& parts,
                                             Status& error) {
  error = kOk;
  std::erase_if(anchors_, [](const std::weak_ptr<Anchor>& a) { return a.expired(); });
  const Anchor* best = nullptr;
  bool ambiguous = false;
  for (const auto& weak : anchors_) {
    const std::shared_ptr<Anchor> a = weak.lock();
    if (!a || a->drive != drive || a->parts.size() >= parts.size() || !is_prefix(a->parts, parts)) {
      continue;
    }
    if (best != nullptr && a->parts.size() < best->parts.size()) continue;
    if (!a->exists()) continue;
    if (best != nullptr && a->parts.size() == best->parts.size()) {
      if (a->dev != best->dev || a->ino != best->ino) ambiguous = true;
      continue;
    }
    best = a.get();
    ambiguous = false;
  }
  if (ambiguous) {
    // Two panes hold two directories under one path: which one the name means is unknown.
    error = kAccessDenied;
    return nullptr;
  }
  return best;
}

std::optional<host::NamedEntry> HostDrive::lookup_at(std::shared_ptr<host::DirTable>& table, int dirfd,
                                             std::string_view dos) {
  if (!is_legal_83(dos)) return std::nullopt;
  if (auto e = table->find_dos(dos)) return e;
  if (auto rebuilt = cache_.after_miss_at(dirfd, *table, conv_)) {
    table = rebuilt;
    return table->find_dos(dos);
  }
  return std::nullopt;
}

Status HostDrive::locate_written(const char* path, Want want, Located& out) {
  int drive = 0;
  std::vector<std::string> parts;
  const Status error = parse_path(path, want, drive, parts, out.given);
  return error != kOk ? error : walk(drive, std::move(parts), want, out);
}

Status HostDrive::walk(int drive, std::vector<std::string> parts, Want want, Located& out) {
  if (dos_path_text(drive, parts).size() > kMaxFilePath) return kPathNotFound;
  Status error = kOk;
  const Anchor* start = start_of(drive, parts, error);
  if (error != kOk) return error;
  host::UniqueFd fd;
  std::string host;
  std::size_t i = 0;
  if (start != nullptr) {
    fd.reset(::fcntl(start->fd.get(), F_DUPFD_CLOEXEC, 0));
    host = start->host;
    i = start->parts.size();
  } else {
    const int root = root_fd(drive);
    if (root >= 0) fd.reset(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    host = drives_[drive]->root;
  }
  struct stat st {};
  if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  out.drive = drive;
  out.parts = std::move(parts);
  out.dir.reset();
  out.entry.reset();
  out.exists = false;
  out.link = false;
  out.name.clear();
  if (out.parts.empty()) {  // the root: no entry of a directory
    out.dir_host = host;
    out.dir_st = st;
    out.host = host;
    out.st = st;
    out.exists = true;
    out.dir_fd = std::move(fd);
    return kOk;
  }
  for (; i < out.parts.size(); ++i) {
    auto table = cache_.get_at(fd.get(), st, conv_, error);
    if (!table) return kPathNotFound;
    std::optional<host::NamedEntry> e = lookup_at(table, fd.get(), out.parts[i]);
    if (i + 1 == out.parts.size()) {
      out.dir_host = host;
      out.dir_st = st;
      out.dir = table;
      out.dir_fd = std::move(fd);
      out.entry = e;
      if (!e) return want == Want::parent ? kOk : kFileNotFound;
      struct stat lst {};
      if (fstatat(out.dir_fd.get(), e->host.data(), &lst, AT_SYMLINK_NOFOLLOW) != 0) {
        out.entry.reset();
        return want == Want::parent ? kOk : kFileNotFound;
      }
      out.name = e->host;
      out.link = S_ISLNK(lst.st_mode);
      out.st = lst;
      if (out.link && fstatat(out.dir_fd.get(), e->host.data(), &out.st, 0) != 0) out.st = lst;
      out.host = host::join_host(host, e->host);
      out.exists = true;
      return kOk;
    }
    if (!e) return kPathNotFound;
    // A symbolic link on the way, or anything but a directory, ends the walk.
    host::UniqueFd next(::openat(fd.get(), e->host.data(), kWalkFlags));
    struct stat next_st {};
    if (!next.valid() || fstat(next.get(), &next_st) != 0 || !S_ISDIR(next_st.st_mode)) {
      return kPathNotFound;
    }
    host = host::join_host(host, e->host);
    fd = std::move(next);
    st = next_st;
  }
  return kPathNotFound;
}

bool HostDrive::held_dir(const std::shared_ptr<DirHandle>& held, int drive,
                         const std::vector<std::string>& parts, host::UniqueFd& fd,
                         std::string& host) {
  const auto* a = dynamic_cast<const Anchor*>(held.get());
  if (a == nullptr || a->drive != drive || a->parts != parts || !a->exists()) return false;
  fd.reset(::fcntl(a->fd.get(), F_DUPFD_CLOEXEC, 0));
  host = a->host;
  return fd.valid();
}

Status HostDrive::open_dir_written(int drive, const std::vector<std::string>& parts,
                                host::UniqueFd& fd, std::string& host) {
  Status error = kOk;
  std::vector<std::string> below = parts;
  below.emplace_back();  // a name inside: a held directory of this very path counts
  const Anchor* a = start_of(drive, below, error);
  if (error != kOk) return error;
  if (a != nullptr && a->parts == parts) {
    fd.reset(::fcntl(a->fd.get(), F_DUPFD_CLOEXEC, 0));
    host = a->host;
    return fd.valid() ? kOk : kTooManyOpenFiles;
  }
  Located loc;
  error = walk(drive, parts, Want::existing, loc);
  if (error != kOk) return path_error(error);
  if (loc.is_root()) {
    fd = std::move(loc.dir_fd);
  } else {
    if (loc.link || !S_ISDIR(loc.st.st_mode)) return kPathNotFound;
    fd.reset(::openat(loc.dir_fd.get(), loc.name.c_str(), kWalkFlags));
  }
  struct stat st {};
  if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  host = loc.host;
  return kOk;
}

std::shared_ptr<HostDrive::Anchor> HostDrive::held_at(int drive,
                                                      const std::vector<std::string>& parts) {
  std::shared_ptr<Anchor> found;
  for (const auto& weak : anchors_) {
    std::shared_ptr<Anchor> a = weak.lock();
    if (!a || a->drive != drive || a->parts != parts) continue;
    if (found && (found->dev != a->dev || found->ino != a->ino)) return nullptr;
    found = std::move(a);
  }
  return found;
}

std::shared_ptr<HostDrive::Anchor> HostDrive::make_anchor(const Located& loc) {
  auto a = std::make_shared<Anchor>();
  a->drive = loc.drive;
  a->parts = loc.parts;
  a->host = loc.host;
  if (loc.is_root()) {
    // A root is the directory opened at the start: its path renamed since redirects nothing.
    const int root = root_fd(loc.drive);
    if (root >= 0) a->fd.reset(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    a->host = drives_[loc.drive]->root;
  } else {
    // Entering a directory follows the links on its way, at that moment.
    a->fd.reset(::open(loc.host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  struct stat st {};
  if (!a->fd.valid() || fstat(a->fd.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  a->dev = st.st_dev;
  a->ino = st.st_ino;
  anchors_.push_back(a);
  return a;
}

Status HostDrive::hold_dir(const char* path, std::shared_ptr<DirHandle>& held) {
  Located loc;
  Status error = locate(path, Want::existing, loc);
  const auto* old = dynamic_cast<const Anchor*>(held.get());
  if (old != nullptr && error == kOk && old->drive == loc.drive && old->parts == loc.parts &&
      old->exists() && !old->same(loc.st)) {
    // The path leads elsewhere now. Through links only: the directory held was swapped (or a
    // link the user entered was changed), and the pane keeps the one it showed. With no link
    // on the way, the name was given to another directory, which the pane now shows.
    Located direct;
    if (walk(loc.drive, loc.parts, Want::existing, direct) != kOk || direct.link ||
        !S_ISDIR(direct.st.st_mode) || direct.st.st_dev != loc.st.st_dev ||
        direct.st.st_ino != loc.st.st_ino) {
      return kOk;
    }
  }
  if (error != kOk) {
    held.reset();
    return path_error(error);
  }
  if (!S_ISDIR(loc.st.st_mode)) {
    held.reset();
    return kPathNotFound;
  }
  if (old != nullptr && old->drive == loc.drive && old->parts == loc.parts && old->same(loc.st)) {
    return kOk;
  }
  std::shared_ptr<Anchor> a = make_anchor(loc);
  held = a;
  return a ? Status(kOk) : Status(kPathNotFound);
}

}  // namespace qx::dos
