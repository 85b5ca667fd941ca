// The bytes of an LZH member header at any of its levels, 0 to 3: the one place that lays a
// header out. The archive writer and the test archives both write through it.
//
// Levels 0 and 1: a size byte and a checksum byte of the bytes after them, the name in the base
// header; level 1 adds extended headers after it (counted in the packed size). Levels 2 and 3:
// the whole header's size first (level 3: the word size 4, the whole size at offset 24), the
// name and the rest as extended headers; each extended header is its type byte, its data and
// the size of the next one (2 bytes, level 3: 4), and its own size counts all three.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qxlha {

inline constexpr unsigned char kExtHeaderCrc = 0x00;
inline constexpr unsigned char kExtName = 0x01;
inline constexpr unsigned char kExtDir = 0x02;
inline constexpr unsigned char kExtAttributes = 0x40;
inline constexpr char kDirSeparator = '\xFF';  // between the parts of a directory header

struct ExtHeader {
  unsigned char type = 0;
  std::string data;
};

struct HeaderFields {
  int level = 1;
  std::string method = "-lh5-";
  std::uint32_t packed = 0;    // bytes of packed data (level 1 adds its extended headers)
  std::uint32_t original = 0;  // bytes of the file
  std::uint32_t time = 0;      // as it stands: DOS time and date (levels 0, 1), or seconds
  std::uint8_t attribute = 0x20;  // byte 19: the DOS attributes (levels 0, 1), reserved above
  std::uint16_t crc = 0;          // the CRC-16 of the file's data
  char os = 'M';                  // the OS ID, levels 1 to 3
  std::string name;               // level 0: with its directories, "\" between them
  std::vector<ExtHeader> extended;  // levels 1 to 3: after the name, in this order
  bool header_crc = true;  // levels 2, 3: first a header CRC header, the CRC of the whole header
  bool pad_zero_size = false;  // level 2: a byte of padding for a size whose low byte is 0
};

// The header's bytes, or nothing when the fields do not fit the level's size fields.
[[nodiscard]] std::optional<std::string> lzh_header(const HeaderFields& fields);

// The LZH CRC-16 of `bytes`.
[[nodiscard]] std::uint16_t lzh_crc16(const std::string& bytes);

}  // namespace qxlha
