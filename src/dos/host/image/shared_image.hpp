// One image file of the host, open once however many drives use it: one descriptor and one
// exclusive lock. Each drive reads and writes it through a view of its own, which tells that
// drive about changes made by another program, or by another drive on the same volume.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "dos/image_file.hpp"
#include "dos/host/unique_fd.hpp"

namespace qx::dos::host {

class SharedImage {
 public:
  // The image opened read-write and locked when it can be, else read only; null when it
  // cannot be opened at all or is no regular file.
  static std::shared_ptr<SharedImage> open(const std::string& host);
  // Opened for reading only, without a lock (to look at it).
  static std::shared_ptr<SharedImage> open_read_only(const std::string& host);

  SharedImage(UniqueFd fd, std::uint64_t size, Status write_error, dev_t device, ino_t inode);
  std::uint64_t size() const { return size_; }
  // The DOS error that every change gets (0: writable): held by another program (the lock is
  // tried again at each call, so an image that program has let go is writable at once), or not
  // writable.
  Status write_error();
  bool is(dev_t device, ino_t inode) const { return device_ == device && inode_ == inode; }
  // The file's permission bits now.
  std::uint16_t permissions() const;

  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out);
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> data);
  // A flush by the drive of the volume at `volume`.
  bool flush(std::uint64_t volume);
  // Changes made by another program so far, counted.
  std::uint64_t outside_changes();
  // Flushes made by the drives of the volume at `volume` so far, counted.
  std::uint64_t flushes_of(std::uint64_t volume) const;

 private:
  static std::shared_ptr<SharedImage> of(UniqueFd fd, Status write_error);
  timespec stamp() const;

  UniqueFd fd_;
  std::uint64_t size_;
  Status write_error_;
  dev_t device_;
  ino_t inode_;
  timespec stamp_{};  // the modification time after this program's last flush
  std::uint64_t outside_ = 0;
  std::map<std::uint64_t, std::uint64_t> flushes_;
};

// A drive's view of a shared image: the volume at `volume` on it.
class ImageView : public fat::ImageFile {
 public:
  ImageView(std::shared_ptr<SharedImage> image, std::uint64_t volume);
  std::uint64_t size() const override { return image_->size(); }
  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    return image_->read_at(offset, out);
  }
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    return image_->write_at(offset, data);
  }
  bool flush() override;
  bool changed_elsewhere() override;
  Status write_refusal() override { return image_->write_error(); }
  std::string name() const override { return name_; }
  std::uint16_t permissions() const override { return image_->permissions(); }
  void set_name(std::string sjis) { name_ = std::move(sjis); }

 private:
  std::shared_ptr<SharedImage> image_;
  std::string name_;
  std::uint64_t volume_;
  std::uint64_t seen_outside_ = 0;
  std::uint64_t seen_flushes_ = 0;  // of this volume, by every drive
};

}  // namespace qx::dos::host
