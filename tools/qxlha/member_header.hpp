// The header that an archive writer puts before a member's packed data, at level 0, 1 or 2, as
// LHA 2.x era archivers write them (MS-DOS as the OS, DOS date and time, the DOS attribute
// byte, the CRC-16 of the data). A directory member ends its path in the level's separator:
// at level 0 a final "\" on the name, at levels 1 and 2 a final 0xFF in the directory header
// that holds the whole path, the name left empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qxlha {

struct MemberFields {
  int level = 1;
  std::string method = "-lh5-";
  std::uint32_t packed = 0;    // bytes of packed data
  std::uint32_t original = 0;  // bytes of the file
  std::uint16_t dos_date = 0;
  std::uint16_t dos_time = 0;
  std::uint32_t unix_time = 0;      // level 2 keeps the time as a count of seconds
  std::uint8_t attributes = 0x20;  // DOS attributes: byte 19 at every level, level 2's 0x40 header
  std::uint16_t crc = 0;
  std::vector<std::string> dirs;  // the directories above the member, Shift-JIS
  std::string name;               // the member's own name, Shift-JIS
  bool directory = false;  // `name` is a directory's: stored ending in the level's separator
};

// The header's bytes, or nothing when the names do not fit the level's one-byte fields.
std::optional<std::string> member_header(const MemberFields& fields);

}  // namespace qxlha
