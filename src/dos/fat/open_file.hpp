// An open file of a drive on an image: its entry, where the entry lies, its clusters and the
// position of its handle; and a file that has no entry yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/fat/fat_dos.hpp"

namespace qx::dos::fat {

struct FatDos::OpenFile {
  bool used = false;
  bool writable = false;
  bool deny_write = false;
  std::uint64_t offset = 0;  // the entry's place in the volume (0: a file without one)
  Unnamed* unnamed = nullptr;
  DirEntry entry;
  std::vector<std::uint32_t> chain;  // as far as it is sound
  std::uint32_t position = 0;
  bool time_set = false;  // a date and time given through the handle stay
};

// A file made by create_unique. While its handle is open for writing, that handle holds its
// entry and clusters; after, this record does.
struct FatDos::Unnamed {
  std::vector<std::string> parts;    // the path that names it
  DirEntry entry;                    // as it will be placed, but for its name and first cluster
  std::vector<std::uint32_t> chain;  // reserved clusters
  std::uint64_t reservations = 0;    // the volume's count when they were reserved
  int writer = -1;                   // the index of its writing handle, while open
};

}  // namespace qx::dos::fat
