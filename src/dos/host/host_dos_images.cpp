// Drives on image files: QX_DRIVES names an image instead of a directory, and that drive's
// calls go to the services of the FAT volume inside it. Paths go by their drive letter (else
// the current drive), handles by their number range, searches by the state they carry.
#include "dos/dos_path.hpp"
#include "dos/fat/fat_dos.hpp"
#include "dos/host/host_dos.hpp"
#include "dos/host/image_drive.hpp"

namespace qx::dos {
namespace {

// Handles of image drives follow the host's: each drive has its own range.
constexpr int kFirstImageHandle = 1000;

int image_handle_base(int drive) { return kFirstImageHandle + drive * fat::FatDos::kMaxFiles; }

}  // namespace

void HostDos::set_up_image_drive(int drive, const std::string& host) {
  images_[drive] = host::open_image_drive(drive, host, image_handle_base(drive), *conv_);
}

Dos* HostDos::image_of_drive(int drive) {
  return drive >= 0 && drive < 26 ? images_[drive].get() : nullptr;
}

Dos* HostDos::image_of_path(const char* path) {
  if (path == nullptr) return nullptr;
  DosPath parsed;
  if (!parse_dos_path(path, parsed)) return nullptr;
  return image_of_drive(parsed.drive < 0 ? current_ : parsed.drive);
}

Dos* HostDos::image_of_handle(int handle) {
  if (handle < kFirstImageHandle) return nullptr;
  return image_of_drive((handle - kFirstImageHandle) / fat::FatDos::kMaxFiles);
}

// A program is given a host copy of the image's file (see ImageCopies).
int HostDos::image_host_path(Dos& image, const char* path, std::string& host) {
  DosPath parsed;
  std::string cwd;
  if (!parse_dos_path(path, parsed) || parsed.parts.empty()) return kAccessDenied;
  int error = image.get_current_dir(0, cwd);
  if (error != kOk) return error;
  DosPath cwd_parsed;
  std::vector<std::string> cwd_parts;
  std::vector<std::string> parts;
  if (!parse_dos_path(cwd, cwd_parsed) || !absolute_parts(cwd_parsed, {}, cwd_parts) ||
      !absolute_parts(parsed, cwd_parts, parts)) {
    return kPathNotFound;
  }
  int drive = image.current_drive();
  std::string name = conv_->to_utf8(parts.empty() ? "" : parts.back(), "_");
  if (name.empty() || name == "." || name == "..") return kAccessDenied;
  const std::string* tmp = variable("TMP");
  return copies_.copy_out(image, dos_path_text(drive, parts), tmp ? *tmp : "", name, host);
}

}  // namespace qx::dos
