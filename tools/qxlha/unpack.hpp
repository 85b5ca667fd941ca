// Unpacking the current member of an archive into a new file of a directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "archive.hpp"
#include "member_name.hpp"
#include "new_file.hpp"

namespace qxlha {

// The member's data in a temporary file of the directory, with the member's time, ready to be
// given its name; nothing (and a message naming the member as `shown`) when it cannot be
// unpacked or written. At most `limit` bytes: a longer member is cut there, and `cut` says so.
std::unique_ptr<NewFile> unpack_member(Archive& archive, const LHAFileHeader& header, int dir_fd,
                                       const std::string& shown, std::uint64_t limit, bool& cut);
// The member stands for a directory: its method is "-lhd-" (and it is no link), its name ends
// in a separator, or it holds no data and its attributes say directory (0x10).
bool is_directory_member(const LHAFileHeader& header, const StoredName& stored, NameText& text);

// The whole member.
inline std::unique_ptr<NewFile> unpack_member(Archive& archive, const LHAFileHeader& header,
                                              int dir_fd, const std::string& shown) {
  bool cut = false;
  return unpack_member(archive, header, dir_fd, shown, UINT64_MAX, cut);
}

}  // namespace qxlha
