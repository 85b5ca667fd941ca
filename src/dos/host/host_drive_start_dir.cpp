// Where programs start: the current directory of the drive the process follows, reached by the
// handle it was held with, and the names of its entries given relative to it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "dos/dos_path.hpp"
#include "dos/host/host_drive.hpp"

namespace qx::dos {

void HostDrive::settle_working_dir() {
  if (entered_ < 0 || !drives_[entered_]) return;
  const std::shared_ptr<Anchor>& held = cwd_held_[entered_];
  // On a failure the process stays where it was, in the same directory by all accounts.
  int fd = -1;
  if (held && held->exists()) {
    fd = held->fd.get();
  } else if (drives_[entered_]->cwd.empty()) {
    fd = root_fd(entered_);
  }
  if (fd >= 0 && ::fchdir(fd) != 0) return;
}

bool HostDrive::relative_argument(const char* path, std::string& relative) {
  int drive = 0;
  std::vector<std::string> parts;
  std::string given;
  if (entered_ < 0 || parse_path(path, Want::parent, drive, parts, given) != kOk ||
      drive != entered_) {
    return false;
  }
  const std::vector<std::string>& cwd = drives_[drive]->cwd;
  const std::shared_ptr<Anchor>& held = cwd_held_[drive];
  // Only where the process is in the directory held: a current directory entered by its name.
  if (!cwd.empty() && (!held || !held->exists())) return false;
  if (parts == cwd) {
    relative = ".";
    return true;
  }
  if (parts.size() != cwd.size() + 1 || !std::equal(cwd.begin(), cwd.end(), parts.begin())) {
    return false;
  }
  Located loc;
  loc.given = given;
  if (walk(drive, parts, Want::parent, loc) != kOk) return false;
  // The directory walked from must be the one the process is in.
  if (held ? !held->same(loc.dir_st) : [&] {
        struct stat st {};
        return ::fstat(root_fd(drive), &st) != 0 || st.st_dev != loc.dir_st.st_dev ||
               st.st_ino != loc.dir_st.st_ino;
      }()) {
    return false;
  }
  std::string name = loc.entry ? loc.name : std::string();
  if (name.empty()) {
    Status error = kOk;
    name = new_name(loc, error);
    if (error != kOk || name.empty()) return false;
  }
  relative = "./" + name;
  return true;
}

Status HostDrive::open_listed(const char* path, host::UniqueFd& dir, std::string& name,
                              host::UniqueFd& file) {
  Located loc;
  const Status error = locate_written(path, Want::existing, loc);
  if (error != kOk) return error;
  if (loc.is_root() || loc.link || !S_ISREG(loc.st.st_mode)) return kAccessDenied;
  file.reset(::openat(loc.dir_fd.get(), loc.name.c_str(),
                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!file.valid() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_dev != loc.st.st_dev || st.st_ino != loc.st.st_ino) {
    file.reset();
    return kAccessDenied;
  }
  dir = std::move(loc.dir_fd);
  name = loc.name;
  return kOk;
}

}  // namespace qx::dos
