// Host copies of files on image drives, for the programs that commands start: a program is
// given the path of a copy in a private directory under TMP; after it ends, a copy that it
// changed (or a file it made under a name it was given) goes back into the image, and the
// copies are removed. A copy that cannot go back stays where the program left it.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <vector>

#include "dos/dos.hpp"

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
  int copy_out(Dos& image, const std::string& dos_path, const std::string& tmp,
               const std::string& name, std::string& host);
  // After the program: changed and new files go back (unless `changes` is false: a program
  // stopped half-way), the copies go.
  void bring_back(bool changes = true);

 private:
  struct Copy {
    Dos* image = nullptr;
    std::string dos_path;
    std::string host;
    std::string dir;
    bool existed = false;
    off_t size = 0;
    timespec mtime{};
  };
  int make_dir(const std::string& tmp, std::string& dir);
  bool put_back(const Copy& copy);

  std::string root_;  // the private directory, made at the first copy
  std::size_t next_dir_ = 0;
  std::vector<Copy> copies_;
};

}  // namespace qx::dos::host
