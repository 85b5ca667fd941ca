// The open files of a drive table under their handle numbers: handles from 5 (after the five
// standard handles), a closed handle's number given again to the next file.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "dos/errors.hpp"
#include "dos/file.hpp"

namespace qx::dos {

class FileTable {
 public:
  static constexpr int kFirstHandle = 5;
  static constexpr std::size_t kMaxFiles = 128;  // open at once, on all drives together

  // Keeps the file under a new handle; kTooManyOpenFiles (the file is closed) when the table
  // is full.
  Status add(std::unique_ptr<File> file, int& handle);
  // The open file of a handle, or null.
  [[nodiscard]] File* at(int handle) const;
  // Closes the file and frees its handle (6 for a handle of no file).
  Status close(int handle);
  // Every file closed (their errors unseen).
  void clear() { files_.clear(); }

 private:
  std::vector<std::unique_ptr<File>> files_;
};

}  // namespace qx::dos
