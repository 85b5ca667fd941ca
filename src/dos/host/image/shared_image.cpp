/*
 * Keeps one descriptor on an image file and serves reads, writes and flushes for the views that
 * share it. Opening checks that the file is regular and fixes the size that bounds later access.
 * SharedImage counts outside changes and flushes per volume; each view remembers the counts it
 * last saw, and a difference tells it that someone else wrote. write_at obeys the stored write
 * error without trying the lock again, so write_error() has to be called first to regain a
 * released image.
 */
#include "dos/host/image/shared_image.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/errors.hpp"

namespace qx::dos::host {
namespace {

// O_NONBLOCK keeps the open from hanging on a FIFO before the file type is known, O_NOFOLLOW
// refuses a symbolic link as the last path component, and O_CLOEXEC keeps the descriptor and its
// lock out of started programs.
constexpr int kOpenFlags = O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

bool lock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Opens the image: read-write and locked when it can; read-write but not written while another
// program holds the lock; else read-only with the reason.
UniqueFd open_image(const std::string& host, Status& write_error) {
  write_error = kOk;
  UniqueFd fd(::open(host.c_str(), O_RDWR | kOpenFlags));
  if (fd.valid()) {
    // The read-write descriptor is kept even without the lock, so write_error() can try again on
    // it later.
    if (!lock(fd.get())) write_error = kSharingViolation;  // another program holds the image
    return fd;
  }
  write_error = kWriteProtected;
  return UniqueFd(::open(host.c_str(), O_RDONLY | kOpenFlags));
}

}  // namespace

std::shared_ptr<SharedImage> SharedImage::open(const std::string& host) {
  dos::Status write_error = kOk;
  UniqueFd fd = open_image(host, write_error);
  return of(std::move(fd), write_error);
}

std::shared_ptr<SharedImage> SharedImage::open_read_only(const std::string& host) {
  return of(UniqueFd(::open(host.c_str(), O_RDONLY | kOpenFlags)), kWriteProtected);
}

std::shared_ptr<SharedImage> SharedImage::of(UniqueFd fd, Status write_error) {
  struct stat st {};
  // Checked on the descriptor and not on the path, so the answer concerns the very file that was
  // opened.
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  // Non-blocking mode was wanted only for the open itself.
  int status = ::fcntl(fd.get(), F_GETFL);
  if (status >= 0) ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK);
  return std::make_shared<SharedImage>(std::move(fd), static_cast<std::uint64_t>(st.st_size),
                                       write_error, st.st_dev, st.st_ino);
}

SharedImage::SharedImage(UniqueFd fd, std::uint64_t size, Status write_error, dev_t device,
                         ino_t inode)
    : fd_(std::move(fd)), size_(size), write_error_(write_error), device_(device), inode_(inode) {
  stamp_ = stamp();
}

std::uint16_t SharedImage::permissions() const {
  struct stat st {};
  // Unknown: as private as a file can be.
  return ::fstat(fd_.get(), &st) == 0 ? static_cast<std::uint16_t>(st.st_mode & 0777) : 0600;
}

Status SharedImage::write_error() {
  // Only a sharing violation can clear; write protection is final, because that descriptor was
  // opened for reading. Once won, the lock is kept as long as the descriptor.
  if (write_error_ == kSharingViolation && lock(fd_.get())) write_error_ = kOk;
  return write_error_;
}

timespec SharedImage::stamp() const {
  struct stat st {};
  return ::fstat(fd_.get(), &st) == 0 ? st.st_mtim : timespec{};
}

bool SharedImage::read_at(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Written as a subtraction because offset plus length could wrap round. With size 1000 and
  // offset 900, 100 bytes remain, so a read of 200 is refused.
  if (offset > size_ || out.size() > size_ - offset) return false;  // never past the file
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(fd_.get(), out.data() + done, out.size() - done,
                        static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file has become shorter than the size recorded at opening.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SharedImage::write_at(std::uint64_t offset, std::span<const std::uint8_t> data) {
  if (write_error_ != kOk) return false;  // never an image another program holds
  if (offset > size_ || data.size() > size_ - offset) return false;  // the image never grows
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::pwrite(fd_.get(), data.data() + done, data.size() - done,
                         static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  stamp_ = stamp();  // a change of our own, whether flushed now or with a later commit
  return true;
}

bool SharedImage::flush(std::uint64_t volume) {
  bool ok = ::fdatasync(fd_.get()) == 0;
  stamp_ = stamp();
  // Counted even when the sync failed, in step with ImageView::flush, which also adds one whatever
  // the result.
  ++flushes_[volume];
  return ok;
}

std::uint64_t SharedImage::outside_changes() {
  timespec now = stamp();
  if (now.tv_sec != stamp_.tv_sec || now.tv_nsec != stamp_.tv_nsec) {
    // Moving the stamp on counts each noticed change once. A counter, not a flag, lets every view
    // discover it separately.
    stamp_ = now;
    ++outside_;
  }
  return outside_;
}

std::uint64_t SharedImage::flushes_of(std::uint64_t volume) const {
  auto it = flushes_.find(volume);
  return it == flushes_.end() ? 0 : it->second;
}

ImageView::ImageView(std::shared_ptr<SharedImage> image, std::uint64_t volume)
    : image_(std::move(image)), volume_(volume) {
  // Starting from the present counts keeps a new view from reporting changes made before it
  // existed.
  seen_outside_ = image_->outside_changes();
  seen_flushes_ = image_->flushes_of(volume_);
}

bool ImageView::flush() {
  bool ok = image_->flush(volume_);
  // Adds one instead of reading the count again, so another drive's unseen flush still shows. With
  // 3 seen and 4 counted, this flush makes them 4 and 5, which still differ.
  ++seen_flushes_;
  return ok;
}

// Another program changed the file, or another drive of this volume flushed a change.
bool ImageView::changed_elsewhere() {
  std::uint64_t outside = image_->outside_changes();
  std::uint64_t flushes = image_->flushes_of(volume_);
  bool changed = outside != seen_outside_ || flushes != seen_flushes_;
  // Both counts are stored together, so each change is reported to this view once.
  seen_outside_ = outside;
  seen_flushes_ = flushes;
  return changed;
}

}  // namespace qx::dos::host
