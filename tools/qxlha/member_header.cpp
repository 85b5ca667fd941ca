#include "member_header.hpp"

#include <span>

#include "crc16.hpp"

namespace qxlha {
namespace {

constexpr char kOsMsDos = 'M';
constexpr unsigned char kExtCrc = 0x00;
constexpr unsigned char kExtName = 0x01;
constexpr unsigned char kExtDir = 0x02;
constexpr unsigned char kExtAttributes = 0x40;
constexpr char kDirSeparator = '\xFF';  // between the parts of a directory header
constexpr std::size_t kMaxByteField = 255;

void put_le(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

std::uint16_t crc16(const std::string& bytes) {
  Crc16 crc;
  crc.add(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  return crc.value();
}

std::string dir_field(const MemberFields& f) {
  std::string out;
  for (const std::string& d : f.dirs) out.append(d).push_back(kDirSeparator);
  return out;
}

// One extended header: its type, its data and the 2-byte size of the next one (filled later).
std::string extended(unsigned char type, const std::string& data) {
  std::string out(1, static_cast<char>(type));
  out += data;
  put_le(out, 0, 2);
  return out;
}

// Chains extended headers: each one's last two bytes give the next one's size; the first
// one's size is returned.
std::uint16_t chain(std::vector<std::string>& headers) {
  for (std::size_t i = 0; i + 1 < headers.size(); ++i) {
    const auto next = static_cast<std::uint16_t>(headers[i + 1].size());
    std::string& h = headers[i];
    h[h.size() - 2] = static_cast<char>(next & 0xFF);
    h[h.size() - 1] = static_cast<char>(next >> 8);
  }
  return headers.empty() ? 0 : static_cast<std::uint16_t>(headers[0].size());
}

std::string common_fields(const MemberFields& f, std::uint32_t packed, bool unix_time) {
  std::string out = f.method;
  put_le(out, packed, 4);
  put_le(out, f.original, 4);
  if (unix_time) {
    put_le(out, f.unix_time, 4);
  } else {
    put_le(out, f.dos_time, 2);
    put_le(out, f.dos_date, 2);
  }
  return out;
}

// Levels 0 and 1: a size byte and a checksum byte of the bytes after them.
std::optional<std::string> level01(const MemberFields& f) {
  std::string name = f.name;
  std::vector<std::string> ext;
  if (f.level == 0) {
    std::string path;
    for (const std::string& d : f.dirs) path.append(d).push_back('\\');
    name = path + name;
  } else if (!f.dirs.empty()) {
    ext.push_back(extended(kExtDir, dir_field(f)));
  }
  std::uint32_t ext_bytes = 0;
  for (const std::string& e : ext) ext_bytes += static_cast<std::uint32_t>(e.size());
  const std::uint16_t first_ext = chain(ext);
  // Level 1 counts its extended headers in the packed size.
  std::string body = common_fields(f, f.packed + ext_bytes, false);
  body.push_back(static_cast<char>(f.attributes));
  body.push_back(static_cast<char>(f.level));
  if (name.size() > kMaxByteField) return std::nullopt;
  body.push_back(static_cast<char>(name.size()));
  body += name;
  put_le(body, f.crc, 2);
  if (f.level == 1) {
    body.push_back(kOsMsDos);
    put_le(body, first_ext, 2);
  }
  if (body.size() > kMaxByteField) return std::nullopt;
  unsigned sum = 0;
  for (char c : body) sum += static_cast<unsigned char>(c);
  std::string out;
  out.push_back(static_cast<char>(body.size()));
  out.push_back(static_cast<char>(sum & 0xFF));
  out += body;
  for (const std::string& e : ext) out += e;
  return out;
}

// Level 2: the whole header's 2-byte size first; the header CRC header, the name, the
// directory and the attributes as extended headers.
std::optional<std::string> level2(const MemberFields& f) {
  std::vector<std::string> ext;
  ext.push_back(extended(kExtCrc, std::string(2, '\0')));
  ext.push_back(extended(kExtName, f.name));
  if (!f.dirs.empty()) ext.push_back(extended(kExtDir, dir_field(f)));
  ext.push_back(extended(kExtAttributes, std::string{static_cast<char>(f.attributes), '\0'}));
  const std::uint16_t first_ext = chain(ext);
  std::string rest = common_fields(f, f.packed, true);
  rest.push_back(static_cast<char>(f.attributes));  // as at levels 0 and 1, and in the 0x40 header
  rest.push_back('\x02');
  put_le(rest, f.crc, 2);
  rest.push_back(kOsMsDos);
  put_le(rest, first_ext, 2);
  for (const std::string& e : ext) rest += e;
  std::size_t size = 2 + rest.size();
  // A size whose low byte is 0 would read as the end of the archive: one byte of padding.
  if ((size & 0xFF) == 0) {
    rest.push_back('\0');
    ++size;
  }
  if (size > 0xFFFF) return std::nullopt;
  std::string out;
  put_le(out, static_cast<std::uint32_t>(size), 2);
  out += rest;
  // The header CRC header holds the CRC of the whole header, taken with the field 0.
  const std::uint16_t crc = crc16(out);
  const std::size_t at = 26 + 1;
  out[at] = static_cast<char>(crc & 0xFF);
  out[at + 1] = static_cast<char>(crc >> 8);
  return out;
}

}  // namespace

std::optional<std::string> member_header(const MemberFields& fields) {
  return fields.level == 2 ? level2(fields) : level01(fields);
}

}  // namespace qxlha
