/*
 * Sorts host errno values into coarser DOS error groups with one stateless switch, so several host
 * causes share a DOS number and the original errno can't be recovered from the result.
 */
#include "dos/host/errno_map.hpp"

#include <cerrno>

#include "dos/errors.hpp"

namespace qx::dos::host {

Status dos_error(int err) {
  switch (err) {
    case 0:
      return kOk;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    // A directory that still has entries (ENOTEMPTY) or a name already taken (EEXIST) reads as
    // access denied.
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
    case EBUSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    case ENOEXEC:
      return kInvalidFormat;
    case EXDEV:
      return kNotSameDevice;
    case EROFS:
      return kWriteProtected;
    case ETXTBSY:
      return kSharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EINVAL:
    case ENOTSUP:
      return kInvalidFunction;
    default:
      return kGeneralFailure;
  }
}

}  // namespace qx::dos::host
