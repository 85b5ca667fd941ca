// A file written in a directory under a temporary name and given its own name only when it is
// complete, never over a name that exists: no half-written member ever carries a member's
// name, and nothing that was there is replaced or written through a link.
#pragma once

#include <sys/types.h>

#include <string>

#include "dos/host/unique_fd.hpp"

namespace qxlha {

class NewFile {
 public:
  // Creates the temporary file in the directory with the permission bits `mode` (less the
  // umask); error() tells when that failed.
  explicit NewFile(int dir_fd, mode_t mode = 0666);
  // Removes the temporary file when it was not given its name.
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int error() const { return error_; }    // errno of the creation, 0 after a good one
  int fd() const { return file_.get(); }  // until the first publish, which closes it
  // Gives the file `name` in the directory: 0, EEXIST when the name is taken (the file stays
  // temporary, so another name can be tried), or another errno.
  int publish(const std::string& name);
  // Gives the file `name` in the directory in one rename, over a file of that name if one is
  // there: 0 or an errno.
  int replace(const std::string& name);

 private:
  void forget_temporary();

  int dir_fd_;
  qx::dos::host::UniqueFd file_;
  std::string temporary_;
  int error_ = 0;
};

// Makes the signals that end the program remove a temporary file first (the program's only
// process-wide state). Called once at start.
void remove_temporary_on_signals();

}  // namespace qxlha
