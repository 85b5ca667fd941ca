// The directory that programs start in, as the process holds it.
#include <sys/stat.h>

#include <cerrno>

#include "dos/host/errno_map.hpp"
#include "dos/host/process/host_process.hpp"

namespace qx::dos {

// The process's own working directory, never its name looked up again: a directory renamed away
// or swapped for a link since qx changed into it keeps the identity qx saw. The process follows
// the current drive while that is a drive of the host; on an image it stays where it was.
Status HostProcess::working_dir_identity(DirIdentity& id) {
  // No current directory yet, or none on the host.
  if (table_ == nullptr || !table_->current_dir_known() ||
      !drives_.serves(table_->current_drive())) {
    return kInvalidDrive;
  }
  drives_.settle_working_dir();
  struct stat st {};
  if (::stat(".", &st) != 0) return host::dos_error(errno);
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  return kOk;
}

}  // namespace qx::dos
