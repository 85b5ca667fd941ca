// An open file of a drive on an image: its entry, where the entry lies, its clusters and the
// position of its handle.
#pragma once

#include <cstdint>
#include <vector>

#include "dos/fat/fat_dos.hpp"

namespace qx::dos::fat {

struct FatDos::OpenFile {
  bool used = false;
  bool writable = false;
  bool deny_write = false;
  std::uint64_t offset = 0;  // the entry's place in the volume
  DirEntry entry;
  std::vector<std::uint32_t> chain;  // as far as it is sound
  std::uint32_t position = 0;
  bool time_set = false;  // a date and time given through the handle stay
};

}  // namespace qx::dos::fat
