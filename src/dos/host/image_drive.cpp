/*
 * Mounts a host image file as a single FAT drive with a descriptor and lock of its own.
 * open_image_drive opens and checks the file, notes why writing may be refused, and passes the
 * file object and that error to FatDos::mount. The drive then works through HostImageFile, which
 * does positioned reads and writes and compares modification times to notice changes.
 */
#include "dos/host/image_drive.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/errors.hpp"
#include "dos/fat/fat_dos.hpp"
#include "dos/fat/image_file.hpp"
#include "dos/host/host_clock.hpp"
#include "dos/host/unique_fd.hpp"

namespace qx::dos::host {
namespace {

// Does not know whether writing is allowed; that travels separately to the mount as write_error.
class HostImageFile : public fat::ImageFile {
 public:
  HostImageFile(host::UniqueFd fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {
    stamp_ = stamp();
  }
  std::uint64_t size() const override { return size_; }

  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::pread(fd_.get(), out.data() + done, out.size() - done,
                          static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      // There is no range check here: a read past the end of the file gets 0 from pread and fails.
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    // Subtracting avoids wrap-round. With size 1474560 and offset 1474048 only 512 bytes remain,
    // so a write of 1024 is refused before any byte is written.
    if (offset > size_ || data.size() > size_ - offset) return false;  // the image never grows
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::pwrite(fd_.get(), data.data() + done, data.size() - done,
                           static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool flush() override {
    bool ok = ::fdatasync(fd_.get()) == 0;
    // write_at leaves the stamp alone, so a flush must follow writes before changed_elsewhere is
    // asked, or the drive's own writes look like another program's.
    stamp_ = stamp();
    return ok;
  }

  bool changed_elsewhere() override {
    timespec now = stamp();
    // The stamp is not renewed here, so a change goes on being reported until the next flush.
    return now.tv_sec != stamp_.tv_sec || now.tv_nsec != stamp_.tv_nsec;
  }

 private:
  timespec stamp() const {
    struct stat st {};
    return ::fstat(fd_.get(), &st) == 0 ? st.st_mtim : timespec{};
  }

  host::UniqueFd fd_;
  std::uint64_t size_;
  timespec stamp_{};  // the modification time after this program's last flush
};

// O_NOCTTY and O_NONBLOCK guard against paths that turn out to be a terminal or a FIFO, since the
// file type is checked only after opening.
constexpr int kOpenFlags = O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// Opens the image: read-write and locked when it can, else read-only with the reason.
host::UniqueFd open_image(const std::string& host, int& write_error) {
  write_error = kOk;
  host::UniqueFd fd(::open(host.c_str(), O_RDWR | kOpenFlags));
  if (fd.valid()) {
    // Without the lock this descriptor is dropped and the file opened again for reading only, so
    // the refusal lasts as long as the drive.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return fd;
    write_error = kSharingViolation;  // another program holds the image
  } else {
    write_error = kWriteProtected;
  }
  return host::UniqueFd(::open(host.c_str(), O_RDONLY | kOpenFlags));
}

}  // namespace

bool is_image_file(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<dos::Drive> open_image_drive(int drive, const std::string& host, int first_handle,
                                      cp932::Converter& converter) {
  int write_error = kOk;
  host::UniqueFd fd = open_image(host, write_error);
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  // Back to blocking mode now that the file is known to be regular.
  int status = ::fcntl(fd.get(), F_GETFL);
  if (status >= 0) ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK);
  auto file =
      std::make_unique<HostImageFile>(std::move(fd), static_cast<std::uint64_t>(st.st_size));
  return fat::FatDos::mount(drive, std::move(file), std::make_unique<HostClock>(), write_error,
                            first_handle, converter);
}

}  // namespace qx::dos::host
