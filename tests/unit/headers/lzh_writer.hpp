// Writes LZH archives as bytes, with member headers of levels 0, 1 and 2 (stored members,
// method -lh0-; only the fields that the header reader looks at carry meaning).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::test {

inline void put_le(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

struct LzhMember {
  std::string name;
  std::string data;
  int level = 0;
  std::string method = "-lh0-";
};

// One member: its header and its packed data.
inline std::string lzh_member(const LzhMember& m) {
  std::string h;
  const auto packed = static_cast<std::uint32_t>(m.data.size());
  if (m.level == 2) {
    std::string ext;  // the file name header, then the end of the list
    ext.push_back('\x01');
    ext += m.name;
    put_le(ext, 0, 2);
    put_le(h, static_cast<std::uint32_t>(26 + ext.size()), 2);  // whole header
    h += m.method;
    put_le(h, packed, 4);
    put_le(h, packed, 4);      // original size
    put_le(h, 0x21000000, 4);  // time stamp
    h.push_back('\x20');       // reserved
    h.push_back('\x02');       // level
    put_le(h, 0, 2);           // CRC
    h.push_back('U');          // OS ID
    put_le(h, static_cast<std::uint32_t>(ext.size()), 2);
    return h + ext + m.data;
  }
  std::string body = m.method;
  put_le(body, packed, 4);
  put_le(body, packed, 4);
  put_le(body, 0x21000000, 4);
  body.push_back('\x20');  // attribute (level 0), reserved (level 1)
  body.push_back(static_cast<char>(m.level));
  body.push_back(static_cast<char>(m.name.size()));
  body += m.name;
  put_le(body, 0, 2);  // CRC
  if (m.level == 1) {
    body.push_back('M');  // OS ID
    put_le(body, 0, 2);   // no extended header
  }
  h.push_back(static_cast<char>(body.size()));  // the bytes after the size and checksum
  h.push_back('\0');                            // checksum
  return h + body + m.data;
}

template <typename... Members>
std::string lzh_archive(const Members&... members) {
  std::string out;
  ((out += lzh_member(members)), ...);
  out.push_back('\0');  // end of archive
  return out;
}

}  // namespace qx::test
