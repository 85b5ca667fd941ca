// Writes LZH archives as bytes, with member headers of levels 0 to 3, through the archive
// program's own header writer: level-0/1 header checksums, the CRC of each member's data, and at
// levels 2 and 3 the header CRC header before the file name header. Members are stored (-lh0-);
// another method only names the data given as it stands.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "qxlha/lzh_header.hpp"

namespace qx::test {

inline void put_le(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

struct LzhMember {
  std::string name;
  std::string data;
  int level = 0;
  std::string method = "-lh0-";
  std::string dir = {};    // levels 1, 2: a directory name header (parts split by 0xFF)
  bool header_crc = true;  // levels 2, 3: the header CRC header first, as archivers write it
  char os = 0;             // levels 1 to 3: the OS ID; 0: 'M' at level 1, 'U' above
};

inline constexpr std::uint32_t kLzhTestTime = 0x21000000;  // the time field of every member

// One member: its header and its packed data.
inline std::string lzh_member(const LzhMember& m) {
  qxlha::HeaderFields h;
  h.level = m.level;
  h.method = m.method;
  h.packed = static_cast<std::uint32_t>(m.data.size());
  h.original = h.packed;
  h.time = kLzhTestTime;
  h.attribute = 0x20;  // the archive bit (levels 0, 1), the reserved byte above
  h.crc = qxlha::lzh_crc16(m.data);
  h.os = m.os != 0 ? m.os : m.level == 1 ? 'M' : 'U';
  h.name = m.name;
  if (!m.dir.empty()) h.extended.push_back({qxlha::kExtDir, m.dir});
  h.header_crc = m.header_crc;
  const std::optional<std::string> header = qxlha::lzh_header(h);
  if (!header) throw std::length_error("a test member that no header of its level holds");
  return *header + m.data;
}

template <typename... Members>
std::string lzh_archive(const Members&... members) {
  std::string out;
  ((out += lzh_member(members)), ...);
  out.push_back('\0');  // end of archive
  return out;
}

}  // namespace qx::test
