// The host drives: their set-up, current directories, free space and the same-file test.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/dos_name.hpp"
#include "dos/dos_path.hpp"
#include "dos/host/copy_temps.hpp"
#include "dos/host/errno_map.hpp"
#include "dos/host/host_drive.hpp"
#include "text/sjis.hpp"

namespace qx::dos {
namespace {

constexpr std::size_t kLabelMax = 11;

// The DOS form of a label given on the host: converted, cut to 11 bytes, upper-cased,
// illegal bytes as '_'.
std::string clean_label(std::string_view text, cp932::Converter& conv) {
  std::string sjis = host::host_name_to_sjis(text, conv);
  sjis.resize(sjis::cut_length(sjis, kLabelMax));
  sjis::upper_case_ascii(sjis.data(), sjis.size());
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    if (sjis::is_lead_byte(sjis[i]) && i + 1 < sjis.size()) {
      ++i;
    } else if (!is_legal_name_byte(static_cast<unsigned char>(sjis[i]))) {
      sjis[i] = '_';
    }
  }
  return sjis.empty() ? std::string() : label_name(sjis);
}

}  // namespace

HostDrive::HostDrive(cp932::Converter& conv) : conv_(conv) {}
HostDrive::~HostDrive() { host::close_copy_journal(); }

void HostDrive::add(int drive, std::string root) {
  if (drive < 0 || drive >= 26) return;
  drives_[drive] = host::Drive{std::move(root), {}, {}};
  (void)root_fd(drive);  // opened now; a root missing at the start is opened when it is there
}

void HostDrive::set_label(int drive, std::string_view text) {
  if (drive >= 0 && drive < 26 && drives_[drive]) drives_[drive]->label = clean_label(text, conv_);
}

bool HostDrive::serves(int drive) const { return drive >= 0 && drive < 26 && drives_[drive]; }

std::vector<int> HostDrive::letters() const {
  std::vector<int> out;
  for (int d = 0; d < 26; ++d) {
    if (drives_[d]) out.push_back(d);
  }
  return out;
}

bool HostDrive::start_in(const std::string& host, int& drive) {
  std::vector<std::string> parts;
  const bool on_a_drive = !host.empty() && translate_host(host, false, drive, parts);
  if (!on_a_drive) {
    // Started on no drive: the first drive's root, and no current directory to report until
    // one is chosen.
    const std::vector<int> all = letters();
    if (all.empty()) return false;
    drive = all.front();
    parts.clear();
  }
  // A current directory that DOS cannot hold is cut to the deepest one it can.
  while (dos_path_text(drive, parts).size() + 1 > kMaxDirPath) parts.pop_back();
  drives_[drive]->cwd = parts;
  entered_ = drive;
  Located loc;
  if (parts.empty()) {
    // A root is entered as it was opened (root_fd), never by its path again.
    const int root = root_fd(drive);
    if ((root < 0 || ::fchdir(root) != 0) && ::chdir(drives_[drive]->root.c_str()) != 0) {
      drives_[drive]->cwd.clear();  // nowhere to be: as for a directory that cannot be entered
    }
  } else if (locate_parts(drive, parts, Want::existing, loc) == kOk && S_ISDIR(loc.st.st_mode)) {
    if (::chdir(loc.host.c_str()) != 0) {
      drives_[drive]->cwd.clear();
    } else if (!loc.is_root()) {
      cwd_held_[drive] = make_anchor(loc);
    }
  }
  return on_a_drive;
}

bool HostDrive::usable(int drive) {
  if (drive < 0 || drive >= 26 || !drives_[drive]) return false;
  struct stat st {};
  const std::string& root = drives_[drive]->root;
  return stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(root.c_str(), R_OK | X_OK) == 0;
}

Status HostDrive::enter(int drive) {
  if (!usable(drive)) return kInvalidDrive;
  std::string host;
  struct stat st {};
  if (host_dir_of(drive, drives_[drive]->cwd, host, st) != kOk) {
    drives_[drive]->cwd.clear();
    cwd_held_[drive].reset();
    host = drives_[drive]->root;
  }
  // The directory held (a pane's, or the root opened at the start), else the one found now.
  const std::shared_ptr<Anchor>& held = cwd_held_[drive];
  const int fd = held && held->exists()        ? held->fd.get()
                 : drives_[drive]->cwd.empty() ? root_fd(drive)
                                               : -1;
  if ((fd < 0 || ::fchdir(fd) != 0) && ::chdir(host.c_str()) != 0) return kInvalidDrive;
  entered_ = drive;
  return kOk;
}

Status HostDrive::get_current_dir(int drive, bool entered, std::string& out) {
  if (!usable(drive)) return kInvalidDrive;
  std::string host;
  struct stat st {};
  if (host_dir_of(drive, drives_[drive]->cwd, host, st) != kOk) {
    // The directory went away: the drive's root, as after a change of disk.
    drives_[drive]->cwd.clear();
    cwd_held_[drive].reset();
    if (entered) {
      const int root = root_fd(drive);
      if ((root < 0 || ::fchdir(root) != 0) && ::chdir(drives_[drive]->root.c_str()) != 0)
        return kInvalidDrive;
    }
  }
  out = dos_path_text(drive, drives_[drive]->cwd);
  return kOk;
}

Status HostDrive::change_dir(const char* path, bool entered) {
  int drive = 0;
  std::vector<std::string> parts;
  std::string given;
  const bool parsed = parse_path(path, Want::existing, drive, parts, given) == kOk;
  if (parsed && parts.empty() && root_fd(drive) >= 0) {
    // A root is the one opened at the start, whatever its path leads to now.
    if (entered && ::fchdir(root_fd(drive)) != 0) return host::dos_error(errno);
    if (entered) entered_ = drive;
    drives_[drive]->cwd.clear();
    cwd_held_[drive].reset();
    return kOk;
  }
  if (parsed && !parts.empty()) {
    // A directory a pane holds is the one changed to, as it was listed: a directory swapped
    // for a link since then leads the process (and the lines handed to the shell) nowhere else.
    if (std::shared_ptr<Anchor> held = held_at(drive, parts)) {
      if (dos_path_text(drive, parts).size() + 1 > kMaxDirPath) return kPathNotFound;
      if (!held->exists()) return kPathNotFound;  // removed since it was listed
      if (entered && ::fchdir(held->fd.get()) != 0) return host::dos_error(errno);
      if (entered) entered_ = drive;
      drives_[drive]->cwd = parts;
      cwd_held_[drive] = std::move(held);
      return kOk;
    }
  }
  Located loc;
  Status error = locate(path, Want::existing, loc);
  if (error != kOk) return path_error(error);
  if (!S_ISDIR(loc.st.st_mode)) return kPathNotFound;
  std::string text = dos_path_text(loc.drive, loc.parts);
  if (text.size() + (loc.is_root() ? 0 : 1) > kMaxDirPath) return kPathNotFound;
  if (entered) {
    // A root as it was opened at the start; a renamed path to it leads nowhere else.
    const int root = loc.is_root() ? root_fd(loc.drive) : -1;
    if (root >= 0 ? ::fchdir(root) != 0 : ::chdir(loc.host.c_str()) != 0)
      return host::dos_error(errno);
    entered_ = loc.drive;
  }
  drives_[loc.drive]->cwd = loc.parts;
  // Names relative to it reach the directory changed to, as the process does.
  cwd_held_[loc.drive] = loc.is_root() ? nullptr : make_anchor(loc);
  return kOk;
}

Status HostDrive::disk_free(const char* path, DiskFree& out) {
  Located loc;
  Status error = locate(path, Want::existing, loc);
  if (error != kOk) return path_error(error);
  const std::string& dir = S_ISDIR(loc.st.st_mode) ? loc.host : loc.dir_host;
  struct statvfs fs {};
  if (statvfs(dir.c_str(), &fs) != 0) return host::dos_error(errno);
  std::uint64_t block = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  std::uint64_t cluster = std::clamp<std::uint64_t>(fs.f_bsize, 512, 32768);
  out.bytes_per_sector = 512;
  out.sectors_per_cluster = cluster / 512;
  cluster = out.sectors_per_cluster * 512;
  out.free_clusters = static_cast<std::uint64_t>(fs.f_bavail) * block / cluster;
  out.total_clusters = static_cast<std::uint64_t>(fs.f_blocks) * block / cluster;
  return kOk;
}

Status HostDrive::same_file(const char* a, const char* b, bool& same) {
  Located la;
  Located lb;
  Status error = locate(a, Want::existing, la);
  if (error == kOk) error = locate(b, Want::existing, lb);
  if (error != kOk) return error;
  same = la.st.st_dev == lb.st.st_dev && la.st.st_ino == lb.st.st_ino;
  return kOk;
}

}  // namespace qx::dos
