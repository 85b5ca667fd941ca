// Writes LZH archives as bytes, with member headers of levels 0 to 3, as an archiver writes
// them: level-0/1 header checksums, the CRC of each member's data, and at levels 2 and 3 the
// header CRC header before the file name header. Members are stored (-lh0-); another method only names the
// data given as it stands.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "qxlha/crc16.hpp"

namespace qx::test {

inline void put_le(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// The archives' 16-bit CRC: the archive program's own.
inline std::uint16_t lzh_crc16(std::string_view bytes) {
  qxlha::Crc16 crc;
  crc.add(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  return crc.value();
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

// Levels 2 and 3: the extended headers follow the fixed fields; each one is its type byte, its
// data and the size of the next one, and its own size counts all three. Level 2 has 2-byte
// sizes, level 3 4-byte ones and a 4-byte size of the whole header at 24.
inline std::string extended_member(const LzhMember& m) {
  const int width = m.level == 3 ? 4 : 2;
  const std::size_t fixed = m.level == 3 ? 32 : 26;
  const std::size_t crc_at = fixed + 1;  // the header CRC header's data
  const auto packed = static_cast<std::uint32_t>(m.data.size());
  const std::string next(static_cast<std::size_t>(width), '\0');
  std::string ext[3];
  std::size_t count = 0;
  if (m.header_crc) ext[count++] = std::string("\x00\x00\x00", 3) + next;
  ext[count++] = std::string(1, '\x01') + m.name + next;
  if (!m.dir.empty()) ext[count++] = std::string(1, '\x02') + m.dir + next;
  std::string body;
  for (std::size_t i = 0; i < count; ++i) {
    std::string h = ext[i];
    const auto size = i + 1 < count ? static_cast<std::uint32_t>(ext[i + 1].size()) : 0u;
    h.resize(h.size() - static_cast<std::size_t>(width));
    put_le(h, size, width);
    body += h;
  }
  std::string h;
  const auto whole = static_cast<std::uint32_t>(fixed + body.size());
  put_le(h, m.level == 3 ? 4 : whole, 2);  // level 3: the word size
  h += m.method;
  put_le(h, packed, 4);
  put_le(h, packed, 4);      // original size
  put_le(h, 0x21000000, 4);  // time stamp
  h.push_back('\x20');       // reserved
  h.push_back(static_cast<char>(m.level));
  put_le(h, lzh_crc16(m.data), 2);
  h.push_back(m.os != 0 ? m.os : 'U');
  if (m.level == 3) put_le(h, whole, 4);
  put_le(h, static_cast<std::uint32_t>(ext[0].size()), width);
  h += body;
  if (m.header_crc) {  // the CRC of the whole header, taken with its own field 0
    const std::uint16_t crc = lzh_crc16(h);
    h[crc_at] = static_cast<char>(crc & 0xFF);
    h[crc_at + 1] = static_cast<char>(crc >> 8);
  }
  return h + m.data;
}

inline std::string level01_member(const LzhMember& m) {
  std::string ext;  // level 1: the directory name header after the base header
  if (m.level == 1 && !m.dir.empty()) {
    ext = '\x02' + m.dir;
    put_le(ext, 0, 2);
  }
  std::string body = m.method;
  // Level 1 counts its extended headers in the packed size.
  put_le(body, static_cast<std::uint32_t>(m.data.size() + ext.size()), 4);
  put_le(body, static_cast<std::uint32_t>(m.data.size()), 4);
  put_le(body, 0x21000000, 4);
  body.push_back('\x20');  // attribute (level 0), reserved (level 1)
  body.push_back(static_cast<char>(m.level));
  body.push_back(static_cast<char>(m.name.size()));
  body += m.name;
  put_le(body, lzh_crc16(m.data), 2);
  if (m.level == 1) {
    body.push_back(m.os != 0 ? m.os : 'M');  // OS ID
    put_le(body, static_cast<std::uint32_t>(ext.size()), 2);
  }
  unsigned sum = 0;
  for (char c : body) sum += static_cast<unsigned char>(c);
  std::string h;
  h.push_back(static_cast<char>(body.size()));  // the bytes after the size and checksum
  h.push_back(static_cast<char>(sum & 0xFF));
  return h + body + ext + m.data;
}

// One member: its header and its packed data.
inline std::string lzh_member(const LzhMember& m) {
  return m.level >= 2 ? extended_member(m) : level01_member(m);
}

template <typename... Members>
std::string lzh_archive(const Members&... members) {
  std::string out;
  ((out += lzh_member(members)), ...);
  out.push_back('\0');  // end of archive
  return out;
}

}  // namespace qx::test
