// Copies made without a name: create_unique opens an O_TMPFILE file in the target's directory,
// so that a copy cut short (a failure, a signal, SIGKILL, a power cut) leaves nothing there.
// The path it gives names the file for the services that follow (attributes, placing,
// removal); placing links it in with linkat, under the target's name when that is free, else
// under that path's name and renamed over the target in the next step.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "dos/dos_name.hpp"
#include "dos/dos_path.hpp"
#include "dos/host/attributes.hpp"
#include "dos/host/copy_temps.hpp"
#include "dos/host/errno_map.hpp"
#include "dos/host/host_drive.hpp"
#include "dos/unique_name.hpp"

namespace qx::dos {

namespace {


}  // namespace

Status HostDrive::create_unnamed(const char* dir, std::uint16_t permissions, std::unique_ptr<File>& file,
                              std::string& path) {
  int drive = 0;
  std::vector<std::string> parts;
  std::string given;
  if (parse_path(dir, Want::existing, drive, parts, given) != kOk) return kInvalidFunction;
  host::UniqueFd dir_fd;
  std::string dir_host;
  if (open_dir_written(drive, parts, dir_fd, dir_host) != kOk) return kInvalidFunction;
  if (!unnamed_files_) return kInvalidFunction;
  host::UniqueFd fd(::openat(dir_fd.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC,
                                 static_cast<mode_t>(permissions & 0777)));
  if (!fd.valid()) return kInvalidFunction;  // a file system without unnamed files
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return kInvalidFunction;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  for (int i = 0; i < kUniqueTries; ++i) {
    const std::string name =
        unique_name(static_cast<unsigned>(now.tv_nsec / 1000), unique_serial_++);
    struct stat taken {};
    if (fstatat(dir_fd.get(), name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0 ||
        errno != ENOENT) {
      continue;
    }
    bool in_use = false;
    std::vector<std::string> full = parts;
    full.emplace_back(name);
    for (const auto& u : unnamed_) in_use = in_use || (u->drive == drive && u->parts == full);
    if (in_use) continue;
    auto u = std::make_unique<Unnamed>();
    u->drive = drive;
    u->parts = std::move(full);
    u->name = name;
    u->file.reset(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    u->dir = std::move(dir_fd);
    if (!u->file.valid()) return kTooManyOpenFiles;
    const Status error = give_file(std::move(fd), file);
    if (error != kOk) return error;
    path = dos_path_text(drive, u->parts);
    unnamed_.push_back(std::move(u));
    return kOk;
  }
  return kCannotMake;
}

HostDrive::Unnamed* HostDrive::unnamed_at(const char* path) {
  if (unnamed_.empty()) return nullptr;
  int drive = 0;
  std::vector<std::string> parts;
  std::string given;
  if (parse_path(path, Want::existing, drive, parts, given) != kOk) return nullptr;
  for (const auto& u : unnamed_) {
    if (u->drive == drive && u->parts == parts) return u.get();
  }
  return nullptr;
}

void HostDrive::forget_unnamed(const Unnamed& u) {
  std::erase_if(unnamed_, [&u](const std::unique_ptr<Unnamed>& p) { return p.get() == &u; });
}

Status HostDrive::link_unnamed(Unnamed& u, int dir, const std::string& target, bool replace) {
  const std::string own = host::descriptor_path(u.file.get());
  const std::string& name = replace ? u.name : target;
  if (linkat(AT_FDCWD, own.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return errno == EEXIST ? kAccessDenied : host::dos_error(errno);
  }
  // For the moment until the rename, the copy has a name: an end then removes it.
  if (replace) host::note_copy_temp(dir, u.name.c_str());
  if (replace && renameat(dir, u.name.c_str(), dir, target.c_str()) != 0) {
    const Status error = host::dos_error(errno);
    unlinkat(dir, u.name.c_str(), 0);
    return error;
  }
  struct stat st {};
  if (fstat(dir, &st) == 0) cache_.mark_stale(st.st_dev, st.st_ino);
  forget_unnamed(u);
  return kOk;
}

}  // namespace qx::dos
