// What a listing saw under a name, kept with each entry of a pane: a header of its own, so that
// the state holds it without the rest of the drive layer.
#pragma once

#include <cstdint>

namespace qx::dos {

// Which file a directory entry is, as far as the drive can tell it (device and inode on the
// host; 0 on a drive without links, where a name cannot be made to lead elsewhere).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What a listing saw under a name: a symbolic link or not, and the file it showed (a link's
// target).
struct ListedFile {
  bool link = false;
  FileIdentity id;
};

}  // namespace qx::dos
