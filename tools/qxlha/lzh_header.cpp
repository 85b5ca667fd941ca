/*
 * Builds the bytes of an LZH member header of level 0 to 3 from a set of fields. Levels 0 and 1
 * keep the name in a body with a one-byte size and a byte checksum; levels 2 and 3 put it in an
 * extended header and count the whole header in the size. Levels 1 to 3 share the code that links
 * extended headers. The result is empty when the level is unknown or a checked size does not fit
 * its field.
 */
#include "lzh_header.hpp"

#include <span>

#include "crc16.hpp"

namespace qxlha {
namespace {

constexpr std::size_t kMaxByteField = 255;
constexpr std::uint32_t kMaxWordField = 0xFFFF;
// Both totals need a method of five bytes: 2+5+4+4+4+1+1+2+1+2 is 26, and level 3 has 4 more for
// the whole size and 2 more for the wider last field.
constexpr std::size_t kLevel2Fixed = 26;  // the bytes before the first extended header
constexpr std::size_t kLevel3Fixed = 32;

void put_le(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

void set_le(std::string& out, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) {
    out[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
}

// The extended headers in order, each ending with the size of the next one; the size of the
// first one, or 0 without any.
std::uint32_t chain(const std::vector<ExtHeader>& headers, int width, std::string& out) {
  std::uint32_t first = 0;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const std::size_t at = out.size();
    out.push_back(static_cast<char>(headers[i].type));
    out += headers[i].data;
    put_le(out, 0, width);
    const auto size = static_cast<std::uint32_t>(out.size() - at);
    if (i == 0) {
      first = size;
    } else {
      // The previous header's size field lies just before this one. A size counts type, data and
      // the field itself: 5 data bytes at width 2 give 8. The last field stays 0 and ends the
      // chain.
      set_le(out, at - static_cast<std::size_t>(width), size, width);
    }
  }
  return first;
}

std::optional<std::string> level01(const HeaderFields& f) {
  std::string ext;
  const std::uint32_t first_ext = f.level == 1 ? chain(f.extended, 2, ext) : 0;
  if (f.name.size() > kMaxByteField) return std::nullopt;
  std::string body = f.method;
  // At level 1 the packed size also counts the extended headers: 100 packed bytes and 8 of headers
  // give 108.
  put_le(body, f.packed + static_cast<std::uint32_t>(ext.size()), 4);
  put_le(body, f.original, 4);
  put_le(body, f.time, 4);
  body.push_back(static_cast<char>(f.attribute));
  body.push_back(static_cast<char>(f.level));
  body.push_back(static_cast<char>(f.name.size()));
  body += f.name;
  put_le(body, f.crc, 2);
  if (f.level == 1) {
    body.push_back(f.os);
    put_le(body, first_ext, 2);
  }
  // The size byte leaves out itself and the checksum. With a five-byte method, level 0 has 22
  // other bytes, so a name can have at most 233.
  if (body.size() > kMaxByteField) return std::nullopt;
  unsigned sum = 0;
  for (char c : body) sum += static_cast<unsigned char>(c);
  std::string out;
  out.push_back(static_cast<char>(body.size()));
  out.push_back(static_cast<char>(sum & 0xFF));
  return out + body + ext;
}

std::optional<std::string> level23(const HeaderFields& f) {
  const bool level3 = f.level == 3;
  const int width = level3 ? 4 : 2;
  const std::size_t fixed = level3 ? kLevel3Fixed : kLevel2Fixed;
  std::vector<ExtHeader> headers;
  // This header must stay first, because the CRC is later written at fixed + 1, just after its
  // type byte.
  if (f.header_crc) headers.push_back({kExtHeaderCrc, std::string(2, '\0')});
  headers.push_back({kExtName, f.name});
  headers.insert(headers.end(), f.extended.begin(), f.extended.end());
  std::string ext;
  const std::uint32_t first_ext = chain(headers, width, ext);
  // A size whose low byte is 0 would read as the end of the archive: one byte of padding.
  if (!level3 && f.pad_zero_size && ((fixed + ext.size()) & 0xFF) == 0) ext.push_back('\0');
  const std::size_t whole = fixed + ext.size();
  if (!level3 && whole > kMaxWordField) return std::nullopt;
  std::string out;
  put_le(out, level3 ? 4 : static_cast<std::uint32_t>(whole), 2);  // level 3: the word size
  out += f.method;
  put_le(out, f.packed, 4);
  put_le(out, f.original, 4);
  put_le(out, f.time, 4);
  out.push_back(static_cast<char>(f.attribute));
  out.push_back(static_cast<char>(f.level));
  put_le(out, f.crc, 2);
  out.push_back(f.os);
  if (level3) put_le(out, static_cast<std::uint32_t>(whole), 4);
  put_le(out, first_ext, width);
  out += ext;
  // The header CRC header holds the CRC of the whole header, taken with its own field 0.
  if (f.header_crc) set_le(out, fixed + 1, lzh_crc16(out), 2);
  return out;
}

}  // namespace

std::uint16_t lzh_crc16(const std::string& bytes) {
  Crc16 crc;
  crc.add(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  return crc.value();
}

std::optional<std::string> lzh_header(const HeaderFields& fields) {
  if (fields.level < 0 || fields.level > 3) return std::nullopt;
  return fields.level >= 2 ? level23(fields) : level01(fields);
}

}  // namespace qxlha
