// Opening a drive on an image file of the host: the image is opened for reading and writing
// under an exclusive lock; held by another program (or not writable) it is read only, and every
// change gets the DOS error that says why.
#pragma once

#include <memory>
#include <string>

#include "dos/drive.hpp"
#include "text/cp932.hpp"

namespace qx::dos::host {

// True when the host path names a regular file (an image rather than a directory).
bool is_image_file(const std::string& host);

// The drive (0 = A) on the image at `host`, or null when it holds no FAT volume. Its handles are
// numbered from `first_handle`; `converter` (which outlives the drive) is the one it gives.
std::unique_ptr<dos::Drive> open_image_drive(int drive, const std::string& host, int first_handle,
                                      cp932::Converter& converter);

}  // namespace qx::dos::host
