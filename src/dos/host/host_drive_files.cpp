// Files: open (regular files only) and create, and the open file of the host: read, write,
// seek, close, length and time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "dos/dos_name.hpp"
#include "dos/dos_path.hpp"
#include "dos/host/attributes.hpp"
#include "dos/host/copy_temps.hpp"
#include "dos/host/dos_time.hpp"
#include "dos/host/errno_map.hpp"
#include "dos/host/host_drive.hpp"
#include "dos/unique_name.hpp"

namespace qx::dos {
namespace {

constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr std::size_t kCopyStep = std::size_t{1} << 30;  // one copy_file_range call at most

std::uint32_t saturate(std::uint64_t v) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, 0xFFFFFFFF));
}

// Opens a regular file, refusing anything else before and after the open (a FIFO never
// blocks, a terminal is never taken).
Status open_regular(int dir, const std::string& path, int flags, mode_t mode, host::UniqueFd& out) {
  host::UniqueFd fd(::openat(dir, path.c_str(), flags | kOpenFlags, mode));
  if (!fd.valid()) return host::dos_error(errno);
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return kAccessDenied;
  int status = fcntl(fd.get(), F_GETFL);
  if (status >= 0) fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK);
  out = std::move(fd);
  return kOk;
}

// Opens a file for writing without following a link at its name (O_NOFOLLOW; a new name with
// O_EXCL, so a link or file planted there since the lookup is never written through). The open
// descriptor must be a regular file of the user's own. `taken` is what a name found taken
// gives.
Status open_written(int dir, const std::string& name, int flags, mode_t mode, Status taken,
                 host::UniqueFd& out) {
  host::UniqueFd fd(::openat(dir, name.c_str(), flags | kOpenFlags | O_NOFOLLOW, mode));
  if (!fd.valid()) {
    if (errno == EEXIST) return taken;
    return errno == ELOOP ? kAccessDenied : host::dos_error(errno);
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    return kAccessDenied;
  }
  int status = fcntl(fd.get(), F_GETFL);
  if (status >= 0) fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK);
  out = std::move(fd);
  return kOk;
}

}  // namespace

// An open regular file of the host.
class HostFile final : public File {
 public:
  explicit HostFile(host::UniqueFd fd) : fd_(std::move(fd)) {}

  Status read(void* buffer, std::size_t size, std::size_t& count) override;
  Status write(const void* data, std::size_t size, std::size_t& count) override;
  Status seek(std::int64_t offset, SeekOrigin origin, std::uint32_t& position) override;
  Status close() override;
  Status commit() override;
  Status length(std::uint32_t& length) override;
  Status get_permissions(std::uint16_t& bits) override;
  Status get_time(std::uint16_t& date, std::uint16_t& time) override;
  Status set_time(std::uint16_t date, std::uint16_t time) override;
  Status copy_to(File& to, std::uint64_t size, std::uint64_t& count) override;

 private:
  host::UniqueFd fd_;
};

Status give_file(host::UniqueFd fd, std::unique_ptr<File>& file) {
  file = std::make_unique<HostFile>(std::move(fd));
  return kOk;
}

Status HostDrive::open(const char* path, ShareMode /*share*/, std::unique_ptr<File>& file) {
  // The host has no deny-write mode: `share` counts on image drives only.
  if (const Unnamed* u = unnamed_at(path)) {
    host::UniqueFd fd;
    const Status error =
        open_regular(AT_FDCWD, host::descriptor_path(u->file.get()), O_RDONLY, 0, fd);
    return error != kOk ? error : give_file(std::move(fd), file);
  }
  Located loc;
  Status error = locate(path, Want::existing, loc);
  if (error != kOk) return error;
  if (!S_ISREG(loc.st.st_mode)) return kAccessDenied;
  host::UniqueFd fd;
  error = open_regular(loc.dir_fd.valid() ? loc.dir_fd.get() : AT_FDCWD,
                       loc.dir_fd.valid() ? loc.name : loc.host, O_RDONLY, 0, fd);
  return error != kOk ? error : give_file(std::move(fd), file);
}

Status HostDrive::open_listed(const char* path, ShareMode share, const ListedFile& listed,
                              std::unique_ptr<File>& file) {
  if (unnamed_at(path) != nullptr) return open(path, share, file);  // no listing shows one
  Located loc;
  Status error = locate(path, Want::existing, loc);
  if (error != kOk) return error;
  if (loc.is_root() || !loc.entry) return kAccessDenied;
  // The directory as the pane holds it (the walk of locate), else as its path leads now.
  host::UniqueFd dir = std::move(loc.dir_fd);
  if (!dir.valid()) dir.reset(::open(loc.dir_host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return host::dos_error(errno);
  const char* name = loc.entry->host.data();
  host::UniqueFd fd;
  if (!listed.link) {
    // Listed as a file: a link put at its name since is never followed.
    errno = 0;
    error = open_regular(dir.get(), name, O_RDONLY | O_NOFOLLOW, 0, fd);
    if (error != kOk) return errno == ELOOP ? kNotAsListed : error;
    return give_file(std::move(fd), file);
  }
  // Listed as a link: followed only to the file it showed, which is looked at before it is
  // opened (nothing else is even opened) and opened as the very file looked at.
  host::UniqueFd at(::openat(dir.get(), name, O_PATH | O_CLOEXEC));
  struct stat st {};
  if (!at.valid()) return host::dos_error(errno);
  if (fstat(at.get(), &st) != 0) return host::dos_error(errno);
  if (FileIdentity{st.st_dev, st.st_ino} != listed.id) return kNotAsListed;
  if (!S_ISREG(st.st_mode)) return kAccessDenied;
  error = open_regular(AT_FDCWD, host::descriptor_path(at.get()), O_RDONLY, 0, fd);
  if (error != kOk) return error;
  if (fstat(fd.get(), &st) != 0 || FileIdentity{st.st_dev, st.st_ino} != listed.id) {
    return kNotAsListed;
  }
  return give_file(std::move(fd), file);
}

Status HostDrive::create(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) {
  return create_file(path, attr, Creation::replace, file);
}

Status HostDrive::create_new(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) {
  return create_file(path, attr, Creation::only_new, file);
}

Status HostDrive::create_file(const char* path, std::uint8_t attr, Creation creation, std::unique_ptr<File>& file,
                           std::uint16_t permissions) {
  const bool only_new = creation != Creation::replace;
  Located loc;
  Status error = locate_written(path, Want::parent, loc);
  if (error != kOk) return path_error(error);
  host::UniqueFd fd;
  std::string name;
  std::string dos;
  if (loc.exists) {
    if (only_new) return kFileExists;
    // A link at the name is someone else's pointer: never written through.
    if (loc.link || !S_ISREG(loc.st.st_mode) || (attributes_of(loc) & kReadOnly) != 0) {
      return kAccessDenied;
    }
    name = loc.name;
    dos = loc.entry->dos;
    // Emptied only once its attributes are written: a refused attribute leaves it whole.
    error = open_written(loc.dir_fd.get(), name, O_RDWR, 0, kAccessDenied, fd);
  } else {
    name = new_name(loc, error);
    if (error != kOk) return error;
    dos = upper_dos(cut_to_83(loc.given));
    mode_t mode = permissions & 0777;
    if ((attr & kReadOnly) != 0) mode &= ~mode_t{0222};
    if (creation == Creation::only_new_private) mode &= 0600;
    dos::Status taken = only_new ? kFileExists : kAccessDenied;
    error = open_written(loc.dir_fd.get(), name, O_RDWR | O_CREAT | O_EXCL, mode, taken, fd);
    if (error == kOk && creation == Creation::copy_temp) host::note_copy_temp(loc.dir_fd.get(), name.c_str());
    mark_changed(loc);
  }
  if (error != kOk) return error;
  if ((attr & (kHidden | kSystem)) != 0 || loc.exists) {
    struct stat st {};
    fstat(fd.get(), &st);
    const std::string own = host::descriptor_path(fd.get());
    host::AttrPlace place{loc.dir_host, -1, name.c_str(), dos, loc.dir && loc.dir->fat,
                          own.c_str()};
    error = host::write_attributes(place, st, static_cast<std::uint8_t>(attr | kArchive));
    if (error != kOk) return error;
  }
  if (loc.exists && ftruncate(fd.get(), 0) != 0) return host::dos_error(errno);
  return give_file(std::move(fd), file);
}

Status HostDrive::create_unique(const char* dir, std::uint16_t permissions, std::unique_ptr<File>& file,
                                std::string& path) {
  if (dir == nullptr) return kPathNotFound;
  // A file without a name where the file system makes one: nothing is left of it, however
  // qx ends, until it is put in its place whole.
  const Status unnamed = create_unnamed(dir, permissions, file, path);
  if (unnamed != kInvalidFunction) return unnamed;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  for (int i = 0; i < kUniqueTries; ++i) {
    path = std::string(dir) +
           unique_name(static_cast<unsigned>(now.tv_nsec / 1000), unique_serial_++);
    const Status error = create_file(path.c_str(), 0, Creation::copy_temp, file, permissions);
    if (error != kFileExists) return error;
  }
  return kCannotMake;
}

Status HostFile::read(void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  const int fd = fd_.get();
  while (count < size) {
    ssize_t n = ::read(fd, static_cast<char*>(buffer) + count, size - count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return count > 0 ? kOk : host::dos_error(errno);
    if (n == 0) break;
    count += static_cast<std::size_t>(n);
  }
  return kOk;
}

Status HostFile::write(const void* data, std::size_t size, std::size_t& count) {
  count = 0;
  const int fd = fd_.get();
  while (count < size) {
    ssize_t n = ::write(fd, static_cast<const char*>(data) + count, size - count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return count > 0 ? kOk : host::dos_error(errno);
    if (n == 0) break;
    count += static_cast<std::size_t>(n);
  }
  return kOk;
}

Status HostFile::seek(std::int64_t offset, SeekOrigin origin, std::uint32_t& position) {
  const int fd = fd_.get();
  int whence = origin == SeekOrigin::start     ? SEEK_SET
               : origin == SeekOrigin::current ? SEEK_CUR
                                               : SEEK_END;
  off_t at = lseek(fd, static_cast<off_t>(offset), whence);
  if (at < 0) return host::dos_error(errno);
  position = saturate(static_cast<std::uint64_t>(at));
  return kOk;
}

Status HostFile::close() {
  if (!fd_.valid()) return kInvalidHandle;
  int result = ::close(fd_.release());
  if (result != 0 && errno != EINTR) return host::dos_error(errno);
  return kOk;
}

Status HostFile::commit() {
  return fsync(fd_.get()) == 0 ? kOk : host::dos_error(errno);
}

Status HostDrive::commit_dir(const char* path) {
  Located loc;
  Status error = locate(path, Want::existing, loc);
  if (error != kOk) return path_error(error);
  if (!S_ISDIR(loc.st.st_mode)) return kPathNotFound;
  host::UniqueFd fd(::open(loc.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return host::dos_error(errno);
  return fsync(fd.get()) == 0 ? kOk : host::dos_error(errno);
}

// In the kernel where it can (copy_file_range); blocks through the handles where it cannot
// (another file system, an old kernel, a file the kernel reports as empty).
Status HostFile::copy_to(File& to, std::uint64_t size, std::uint64_t& count) {
  count = 0;
  auto* target = dynamic_cast<HostFile*>(&to);
  if (target == nullptr) return File::copy_to(to, size, count);  // a file of another kind
  const int in = fd_.get();
  const int out = target->fd_.get();
  while (count < size) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size - count, kCopyStep));
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, want, 0);
    if (n < 0 && errno == EINTR) continue;
    const bool unsupported = n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                       errno == EOPNOTSUPP || errno == EBADF);
    if (unsupported || (n == 0 && count == 0)) {
      std::uint64_t rest = 0;
      const Status status = File::copy_to(to, size - count, rest);
      count += rest;
      return status;
    }
    if (n < 0) return host::dos_error(errno);
    if (n == 0) break;
    count += static_cast<std::uint64_t>(n);
  }
  return kOk;
}

Status HostFile::length(std::uint32_t& length) {
  struct stat st {};
  if (fstat(fd_.get(), &st) != 0) return host::dos_error(errno);
  length = saturate(static_cast<std::uint64_t>(st.st_size));
  return kOk;
}

Status HostFile::get_permissions(std::uint16_t& bits) {
  struct stat st {};
  if (fstat(fd_.get(), &st) != 0) return host::dos_error(errno);
  bits = static_cast<std::uint16_t>(st.st_mode & 0777);
  return kOk;
}

Status HostFile::get_time(std::uint16_t& date, std::uint16_t& time) {
  struct stat st {};
  if (fstat(fd_.get(), &st) != 0) return host::dos_error(errno);
  host::DosStamp stamp = host::pack_time(st.st_mtim.tv_sec);
  date = stamp.date;
  time = stamp.time;
  return kOk;
}

Status HostFile::set_time(std::uint16_t date, std::uint16_t time) {
  timespec times[2] = {{0, UTIME_OMIT}, {host::unpack_time({date, time}), 0}};
  if (futimens(fd_.get(), times) != 0) return host::dos_error(errno);
  return kOk;
}

Status HostDrive::create_private(const char* path, std::unique_ptr<File>& file) {
  return create_file(path, 0, Creation::only_new_private, file);
}

}  // namespace qx::dos
