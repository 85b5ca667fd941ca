/*
 * Opens the destination and walks down from it one directory at a time, each opened relative to
 * its parent's descriptor, so that no link below the destination is followed.
 */
#include "directories.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace qxlha {

using qx::dos::host::UniqueFd;

UniqueFd open_destination(const std::string& path) {
  return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd open_below(int dir_fd, std::span<const std::string> parts) {
  // Works on a duplicate, so the caller's dir_fd stays open; with no parts the duplicate itself is
  // returned.
  UniqueFd current(fcntl(dir_fd, F_DUPFD_CLOEXEC, 0));
  for (const std::string& part : parts) {
    if (!current.valid()) break;
    if (mkdirat(current.get(), part.c_str(), 0777) != 0 && errno != EEXIST) return UniqueFd();
    int next = openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Kept aside because the calls below may change errno before the caller reads it.
    int error = errno;
    struct stat st {};
    if (next < 0 && fstatat(current.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      error = S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? error : ENOTDIR;
    }
    current.reset(next);
    errno = error;
  }
  return current;
}

}  // namespace qxlha

namespace qxlha {

bool is_directory_entry(int dir_fd, const std::string& name) {
  struct stat st {};
  return fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace qxlha
