// Opening drives on image files of the host. Each image is opened once for reading and writing
// under an exclusive lock, however many drives name its partitions; held by another program
// (or not writable) it is read only, and every change gets the DOS error that says why. Two
// drives on the same volume of one image: the second is only read.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/dos.hpp"
#include "dos/drive.hpp"
#include "dos/host/image/shared_image.hpp"
#include "text/cp932.hpp"

namespace qx::dos::host {

class SharedImage;

// True when the host path names a regular file (an image rather than a directory).
bool is_image_file(const std::string& host);

// "/img/disk.hdi:2": the text before a final ':' and digits, and the number (1 to 999).
// False when the text does not end so; whether the path is an image is the caller's test.
bool split_partition(const std::string& value, std::string& image, int& partition);

class ImageDrives {
 public:
  ImageDrives();
  ~ImageDrives();
  ImageDrives(ImageDrives&&) noexcept;
  ImageDrives& operator=(ImageDrives&&) noexcept;

  // The drive (0 = A) on partition `partition` of the image at `host` (0: the whole disk or
  // its first FAT partition), or null, with `refusal` saying why when the image could be read.
  // `converter` (which outlives the drive) is the one it gives.
  std::unique_ptr<dos::Drive> open(int drive, const std::string& host, int partition,
                                   cp932::Converter& converter, RefusedDrive& refusal);

  // The drives opened on partitions that overlap another or the table: only read.
  const std::vector<ReadOnlyPartition>& read_only() const { return read_only_; }

 private:
  struct Mounted {
    std::weak_ptr<SharedImage> image;
    std::uint64_t volume;  // the volume's offset on the disk
  };
  std::shared_ptr<SharedImage> image_of(const std::string& host);

  std::vector<std::weak_ptr<SharedImage>> images_;
  std::vector<Mounted> mounted_;
  std::vector<ReadOnlyPartition> read_only_;
};

// One drive on the image (its whole disk or first FAT partition), or null.
std::unique_ptr<dos::Drive> open_image_drive(int drive, const std::string& host,
                                             cp932::Converter& converter);

}  // namespace qx::dos::host
