/*
 * Maps a member's fields onto HeaderFields, choosing by level where its path, time and attributes
 * go, and returns whatever lzh_header makes of them.
 */
#include "member_header.hpp"

#include "lzh_header.hpp"

namespace qxlha {
namespace {

constexpr char kOsMsDos = 'M';

// Directories A and B with directory member C give A FF B FF C FF; a file's own name stays out.
std::string dir_field(const MemberFields& f) {
  std::string out;
  for (const std::string& d : f.dirs) out.append(d).push_back(kDirSeparator);
  if (f.directory) out.append(f.name).push_back(kDirSeparator);
  return out;
}

}  // namespace

std::optional<std::string> member_header(const MemberFields& f) {
  HeaderFields h;
  h.level = f.level;
  h.method = f.method;
  h.packed = f.packed;
  h.original = f.original;
  // Date 0x5A21 and time 0x6000 pack to 0x5A216000.
  h.time = f.level == 2 ? f.unix_time
                        : static_cast<std::uint32_t>(f.dos_date) << 16 | f.dos_time;
  h.attribute = f.attributes;  // at level 2 as well, beside its 0x40 header
  h.crc = f.crc;
  h.os = kOsMsDos;
  h.name = f.directory ? std::string() : f.name;
  if (f.level == 0) {
    std::string path;
    for (const std::string& d : f.dirs) path.append(d).push_back('\\');
    // Replaces the name set above, which is empty for a directory.
    h.name = path + f.name;
    if (f.directory) h.name.push_back('\\');
  } else if (!f.dirs.empty() || f.directory) {
    h.extended.push_back({kExtDir, dir_field(f)});
  }
  if (f.level == 2) {
    // Two bytes, because read_extended ignores this header at any other length.
    h.extended.push_back({kExtAttributes, std::string{static_cast<char>(f.attributes), '\0'}});
    h.pad_zero_size = true;
  }
  return lzh_header(h);
}

}  // namespace qxlha
