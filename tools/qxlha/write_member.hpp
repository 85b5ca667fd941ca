// One file written into an archive being made: its header, then its data packed -lh5-, or
// stored -lh0- when packing does not make it smaller; or a directory, a -lhd- header alone.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxlha {

enum class Written { ok, read_failed, write_failed, changed, name_too_long };

struct MemberSource {
  bool directory = false;  // a directory member: `name` is the directory's own name
  int fd = -1;  // open for reading, at its start (a file's)
  std::uint64_t size = 0;
  time_t mtime = 0;
  std::uint8_t attributes = 0x20;
  std::vector<std::string> dirs;  // Shift-JIS
  std::string name;               // Shift-JIS
};

// Appends the member at `*offset` of `archive_fd` and moves the offset past it; errno is set
// after a failure, when the archive is left as it was before the member.
Written write_member(int archive_fd, off_t* offset, int level, const MemberSource& source);

}  // namespace qxlha
