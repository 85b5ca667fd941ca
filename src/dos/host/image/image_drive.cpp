/*
 * Turns a host path and a partition number into a mounted FAT drive. ImageDrives::open finds or
 * opens the shared image, reads its layout through a temporary view, locates the volume and mounts
 * it through a second view keyed to that volume's offset. The object keeps only weak pointers to
 * images, so it never holds one open itself, and its record of mounted volumes decides whether a
 * later drive may write. When no volume is found, the reason is worked out afterwards for the
 * caller.
 */
#include "dos/host/image/image_drive.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "dos/errors.hpp"
#include "dos/fat/disk.hpp"
#include "dos/fat/fat_dos.hpp"
#include "dos/fat/partition_table.hpp"
#include "dos/fat/volume_location.hpp"
#include "dos/host/host_clock.hpp"
#include "dos/name_table.hpp"
#include "dos/host/image/shared_image.hpp"

namespace qx::dos::host {
namespace {

constexpr int kMaxPartitionNumber = 999;

// Why partition `number` of the disk is no volume.
void describe_refusal(fat::Disk& disk, int number, RefusedDrive& refusal) {
  refusal.partition = number;
  refusal.why = RefusedDrive::Why::no_file_system;
  if (number == 0) {
    // A boot sector that is one, but gives a volume the image cannot hold.
    std::array<std::uint8_t, 512> boot{};
    // Starts as no_volume, so a disk under 512 bytes or a failed read keeps the no_file_system
    // answer set above.
    fat::VolumeProblem problem = fat::VolumeProblem::no_volume;
    if (disk.size() >= boot.size() && disk.read(0, boot)) {
      (void)fat::parse_boot_sector(boot, disk.size(), &problem);
    }
    if (problem == fat::VolumeProblem::beyond_image) refusal.why = RefusedDrive::Why::too_large;
    if (problem == fat::VolumeProblem::bad_parameters) refusal.why = RefusedDrive::Why::damaged;
    return;
  }
  fat::PartitionTable table = fat::read_partition_table(disk);
  const fat::Partition* p = fat::find_partition(table, number);
  // Tested before `p`, so a disk without a table is reported as undivided and not as lacking this
  // number.
  if (table.kind == fat::TableKind::none) {
    refusal.why = RefusedDrive::Why::not_divided;
  } else if (p == nullptr) {
    refusal.why = RefusedDrive::Why::no_such_part;
  } else {
    refusal.type = p->type;
    refusal.why = p->use == fat::PartitionUse::past_end ? RefusedDrive::Why::past_end
                                                        : RefusedDrive::Why::other_file_system;
  }
}

}  // namespace

bool is_image_file(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool split_partition(const std::string& value, std::string& image, int& partition) {
  // The last colon counts, so earlier ones stay in the path: "/a:b.hdi:2" gives "/a:b.hdi" and 2.
  std::size_t colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == value.size()) return false;
  std::string digits = value.substr(colon + 1);
  // Three digits at most also keeps std::stoi from overflowing; "1000" ends here, while "007"
  // passes and gives 7.
  if (digits.size() > 3 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // Both outputs are set before the range test: "a.hdi:0" returns false but has already changed
  // them.
  partition = std::stoi(digits);
  image = value.substr(0, colon);
  return partition >= 1 && partition <= kMaxPartitionNumber;
}

ImageDrives::ImageDrives() = default;
ImageDrives::~ImageDrives() = default;
ImageDrives::ImageDrives(ImageDrives&&) noexcept = default;
ImageDrives& ImageDrives::operator=(ImageDrives&&) noexcept = default;

// The image open already (the same file, by device and inode), else opened now.
std::shared_ptr<SharedImage> ImageDrives::image_of(const std::string& host) {
  struct stat st {};
  if (::stat(host.c_str(), &st) == 0) {
    // Sharing matters for the lock: flock belongs to an open file description, so a second open of
    // the same file would be refused by this program's own first one. Entries whose image is gone
    // lock to null and are passed over.
    for (const std::weak_ptr<SharedImage>& weak : images_) {
      std::shared_ptr<SharedImage> image = weak.lock();
      if (image && image->is(st.st_dev, st.st_ino)) return image;
    }
  }
  std::shared_ptr<SharedImage> image = SharedImage::open(host);
  if (image) images_.push_back(image);
  return image;
}

std::unique_ptr<dos::Drive> ImageDrives::open(int drive, const std::string& host, int partition,
                                              cp932::Converter& converter,
                                              RefusedDrive& refusal) {
  // Preset for the early returns below and for a failed mount, which set no reason of their own.
  // After success it still says unreadable, so it has meaning only with a null result.
  refusal = RefusedDrive{drive, partition, {}, RefusedDrive::Why::unreadable};
  std::shared_ptr<SharedImage> image = image_of(host);
  if (!image) return nullptr;
  ImageView probe(image, 0);
  std::optional<fat::DiskLayout> layout = fat::read_layout(probe);
  if (!layout) return nullptr;
  fat::Disk disk(probe, *layout);
  std::optional<fat::VolumePlace> place = fat::locate_volume(disk, partition);
  if (!place) {
    describe_refusal(disk, partition, refusal);
    return nullptr;
  }
  // The image's own refusal (held elsewhere, not writable) the drive asks of it at each use.
  dos::Status write_error = kOk;
  // Compared by offset and not by partition number, since 0 and the number of the first FAT
  // partition can name the same volume. The later drive gets the sharing violation; the earlier
  // one keeps its rights.
  for (const Mounted& m : mounted_) {
    if (m.image.lock() == image && m.volume == place->offset) write_error = kSharingViolation;
  }
  // A write to a partition over another or over the table would destroy that one.
  const bool overlaps = place->overlap != fat::Overlap::none;
  // A sharing violation found above takes precedence over write protection.
  if (overlaps && write_error == kOk) write_error = kWriteProtected;
  auto view = std::make_unique<ImageView>(image, place->offset);
  view->set_name(host_name_to_sjis(host, converter));
  std::unique_ptr<dos::Drive> mounted =
      fat::FatDos::mount(drive, std::move(view), std::make_unique<HostClock>(), write_error,
                         converter, place->partition);
  // Recorded only after a successful mount, so a failed attempt does not make the next one read
  // only.
  if (mounted) mounted_.push_back({image, place->offset});
  if (mounted && overlaps) {
    read_only_.push_back({drive, place->partition,
                          place->overlap == fat::Overlap::partition ? place->overlapped : 0});
  }
  return mounted;
}

std::unique_ptr<dos::Drive> open_image_drive(int drive, const std::string& host,
                                             cp932::Converter& converter) {
  // Made afresh for each call, so it knows of no earlier drives: a second call on the same image
  // opens its own descriptor, and the file lock alone decides which may write.
  ImageDrives drives;
  RefusedDrive refusal;
  return drives.open(drive, host, 0, converter, refusal);
}

}  // namespace qx::dos::host
