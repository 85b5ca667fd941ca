// Host copies of files for the programs that commands start: a file of an image drive, which
// has no host path, and the private copy that "$F" asks for of a host file. A program is given
// the path of a copy in a private directory under TMP ("qx-copies-<pid>-XXXXXX", one numbered
// directory per copy); after it ends, a copy that it changed (or a file it made under a name it
// was given) goes back onto the file it was made from, whole or not at all, and the copies are
// removed. A changed copy that cannot go back stays where the program left it, and is named
// (take_kept).
//
// Each copy's directory holds a stamp of the copy as it was made (".qx-copied"), so that what a
// run ended by a signal or SIGKILL left is removed (remove_program_copies_now at a caught end,
// sweep_program_copies at the next start) unless it was changed: a changed copy is never removed
// by anything but its own write-back.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <vector>

#include "dos/dos.hpp"
#include "dos/host/unique_fd.hpp"

namespace qx::dos::host {

class ImageCopies {
 public:
  ImageCopies() = default;
  ImageCopies(ImageCopies&&) noexcept = default;
  ImageCopies& operator=(ImageCopies&&) noexcept = default;
  ~ImageCopies();

  // The host path of a copy of `dos_path` (a file of `image`; a name not there yet gets a
  // path where the program may make it). `tmp` is the host TMP directory, `name` the file's
  // host name.
  Status copy_out(Dos& image, const std::string& dos_path, const std::string& tmp,
               const std::string& name, std::string& host);
  // The host path of a private copy of the host file open as `file`: the entry `name` of the
  // directory `dir`, which was reached with no symbolic link on the way. Written back there
  // only while that entry is still this file and its only name.
  Status copy_in(UniqueFd dir, const std::string& name, UniqueFd file, const std::string& tmp,
              std::string& host);
  // After the program: changed and new files go back (unless `changes` is false: a program
  // stopped half-way), the copies go.
  void bring_back(bool changes = true);
  // The host paths of the changed copies that stayed since the last call.
  std::vector<std::string> take_kept();

 private:
  struct Copy {
    Dos* image = nullptr;  // null for a copy of a host file
    std::string dos_path;
    UniqueFd host_dir;  // the host file's directory, and its name there
    std::string host_name;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string host;
    std::string dir;
    bool existed = false;
    off_t size = 0;
    timespec mtime{};
    int slot = -1;  // its record for an end by a signal
  };
  Status make_dir(const std::string& tmp, std::string& dir);
  Status finish_copy(Copy& copy);
  bool put_back(const Copy& copy);
  bool write_back(const Copy& copy);

  std::string root_;  // the private directory, made at the first copy
  std::size_t next_dir_ = 0;
  std::vector<Copy> copies_;
  std::vector<std::string> kept_;
};

// Removes every copy made for a running program that is still as it was made, with its
// directories. Async-signal-safe.
void remove_program_copies_now();

// Removes from TMP (`tmp_fd`) what the copies of a run of qx that no longer runs left, when it
// is qx's own (a directory of the user's, no link, named as qx names them), the copy unchanged.
void sweep_program_copies(int tmp_fd);

}  // namespace qx::dos::host
