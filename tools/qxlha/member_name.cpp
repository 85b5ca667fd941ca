#include "member_name.hpp"

#include <algorithm>

#include "dos/dos_name.hpp"
#include "messages.hpp"
#include "text/sjis.hpp"

namespace qxlha {
namespace {

using Bytes = std::span<const unsigned char>;
using qx::archive_names::Charset;

constexpr std::uint8_t kNameHeader = 0x01;
constexpr std::uint8_t kDirHeader = 0x02;
constexpr std::uint8_t kAttributeHeader = 0x40;
constexpr std::uint8_t kUtf16NameHeader = 0x44;
constexpr std::uint8_t kUtf16DirHeader = 0x45;
constexpr std::size_t kAttributeByte = 19;
constexpr std::size_t kOsByte = 23;  // levels 2 and 3
// What a byte that does not decode becomes in a host name.
constexpr std::string_view kPlaceholder = "_";

std::uint32_t little_endian(Bytes bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i > 0; --i) value = value << 8 | bytes[at + i - 1];
  return value;
}

std::string text_of(Bytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A NUL ends the name; what follows it is the member's comment.
void split_comment(std::string field, StoredName& out) {
  const std::size_t nul = field.find('\0');
  if (nul != std::string::npos) {
    out.comment = field.substr(nul + 1);
    field.resize(nul);
  }
  out.name = std::move(field);
}

// Walks the extended headers from the size field at `at`: each header is its type byte, its
// data and the size field of the next one, and its size counts all three.
void read_extended(Bytes header, std::size_t at, std::size_t width, StoredName& out) {
  if (at + width > header.size()) return;
  std::size_t size = little_endian(header, at, width);
  at += width;
  while (size != 0) {
    if (size < 1 + width || size > header.size() || at > header.size() - size) return;
    Bytes data = header.subspan(at + 1, size - 1 - width);
    switch (header[at]) {
      case kNameHeader: split_comment(text_of(data), out); break;
      case kDirHeader: out.dir = text_of(data); break;
      case kUtf16NameHeader: out.utf16_name = text_of(data); break;
      case kUtf16DirHeader: out.utf16_dir = text_of(data); break;
      case kAttributeHeader:
        if (data.size() == 2) out.attributes = data[0];
        break;
      default: break;
    }
    std::size_t next = little_endian(header, at + size - width, width);
    at += size;
    size = next;
  }
}

bool is_separator(char c) { return c == '/' || c == '\\' || c == '\xFF'; }

// Splits UTF-8 text at "/" and "\" onto the last part of `parts`.
void split_utf8(std::string_view text, std::vector<std::string>& parts) {
  for (char c : text) {
    if (c == '/' || c == '\\') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
}

// A host name part that may be written: no "..", no control character (C0, DEL, and the C1
// controls, C2 80 to C2 9F in UTF-8).
Unsafe unsafe_part(std::string_view part) {
  if (part == "..") return Unsafe::upward;
  for (std::size_t i = 0; i < part.size(); ++i) {
    auto b = static_cast<unsigned char>(part[i]);
    if (b < 0x20 || b == 0x7F) return Unsafe::control;
    if (b == 0xC2 && i + 1 < part.size() && static_cast<unsigned char>(part[i + 1]) < 0xA0) {
      return Unsafe::control;
    }
  }
  return Unsafe::none;
}

// "A:" at the start of a path names a drive of the system that wrote it.
bool begins_with_drive(std::string_view part) {
  return part.size() >= 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

}  // namespace

StoredName stored_name_of(Bytes header, int level) {
  StoredName out;
  if (header.size() > kAttributeByte) out.attributes = header[kAttributeByte];
  if (level == 2 || level == 3) {
    if (header.size() > kOsByte) out.os_id = header[kOsByte];
    // Level 2: a 2-byte size of the first extended header at 24; level 3: 4 bytes at 28.
    level == 2 ? read_extended(header, 24, 2, out) : read_extended(header, 28, 4, out);
    return out;
  }
  if (header.size() < 22) return out;
  std::size_t length = std::min<std::size_t>(header[21], header.size() - 22);
  split_comment(text_of(header.subspan(22, length)), out);
  if (level == 1) {
    // The base header ends with the OS byte and the first extended header's size.
    const std::size_t os_at = header[0] - 1u;
    if (header[0] >= 1 && os_at < header.size()) out.os_id = header[os_at];
    if (header[0] >= 2) read_extended(header, header[0], 2, out);
  }
  return out;
}

std::vector<std::string> NameText::parts_in_utf8(std::string_view field, bool utf16,
                                                  unsigned char os) {
  std::vector<std::string> parts;
  if (field.empty()) return parts;
  parts.emplace_back();
  if (utf16) {
    split_utf8(qx::archive_names::to_utf8(field, Charset::utf16le, converter_, kPlaceholder),
               parts);
    return parts;
  }
  // 0xFF is no character of Shift-JIS or UTF-8: it splits the field before it is decoded, and
  // "/" and "\" split it after, so that a trail byte 0x5C is never taken for a separator.
  const Charset charset = qx::archive_names::charset_of(field, os, converter_);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(field.find('\xFF', start), field.size());
    split_utf8(qx::archive_names::to_utf8(field.substr(start, end - start), charset, converter_,
                                          kPlaceholder),
               parts);
    if (end == field.size()) break;
    parts.emplace_back();
    start = end + 1;
  }
  return parts;
}

std::vector<std::vector<std::string>> NameText::fields_in_utf8(const StoredName& stored) {
  std::vector<std::vector<std::string>> fields;
  fields.push_back(stored.utf16_dir ? parts_in_utf8(*stored.utf16_dir, true, stored.os_id)
                                    : parts_in_utf8(stored.dir, false, stored.os_id));
  fields.push_back(stored.utf16_name ? parts_in_utf8(*stored.utf16_name, true, stored.os_id)
                                     : parts_in_utf8(stored.name, false, stored.os_id));
  return fields;
}

std::string NameText::match_key(const StoredName& stored) {
  const bool utf16 = stored.utf16_name.has_value();
  const std::string& field = utf16 ? *stored.utf16_name : stored.name;
  const Charset charset =
      utf16 ? Charset::utf16le : qx::archive_names::charset_of(field, stored.os_id, converter_);
  const std::string name = qx::archive_names::to_shift_jis(field, charset, converter_);
  std::string key;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (qx::sjis::char_width(name, i) == 2) {
      key.append(name, i++, 2);
    } else if (is_separator(name[i])) {
      key.clear();
    } else {
      key.push_back(name[i]);
    }
  }
  qx::sjis::upper_case(key.data(), key.size());
  return key;
}

std::optional<std::string> NameText::requested_key(std::string_view asked) {
  std::string key;
  if (!converter_.from_utf8(asked, key, "")) return std::nullopt;
  qx::sjis::upper_case(key.data(), key.size());
  if (!qx::dos::is_legal_83(key)) return std::nullopt;
  return key;
}

std::string NameText::host_name(std::string_view key) { return converter_.to_utf8(key, "_"); }

HostPath NameText::host_parts(const StoredName& stored) {
  HostPath out;
  bool first = true;
  for (std::vector<std::string>& field : fields_in_utf8(stored)) {
    for (std::string& part : field) {
      // A drive at the very start is dropped as a leading separator is: the member lands
      // below the destination.
      if (first && begins_with_drive(part)) part.erase(0, 2);
      first = false;
      const Unsafe unsafe = unsafe_part(part);
      if (unsafe != Unsafe::none) {
        if (out.unsafe == Unsafe::none) out.unsafe = unsafe;
        continue;
      }
      if (!part.empty() && part != ".") out.parts.push_back(std::move(part));
    }
  }
  return out;
}

bool NameText::ends_in_separator(const StoredName& stored) {
  const std::vector<std::string> name = fields_in_utf8(stored).back();
  return name.size() > 1 && name.back().empty();
}

std::string NameText::shown(const StoredName& stored) {
  // The parts of both fields, one "/" between two of them whether or not the directory field
  // ends with a separator; a final separator (a directory's own name) stays.
  std::string out;
  for (const std::vector<std::string>& parts : fields_in_utf8(stored)) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].empty()) {
        if (i + 1 == parts.size() && !out.empty() && out.back() != '/') out.push_back('/');
        continue;
      }
      if (!out.empty() && out.back() != '/') out.push_back('/');
      out += parts[i];
    }
  }
  return printable(out);
}

std::string NameText::shown_comment(const StoredName& stored) {
  const Charset charset = qx::archive_names::charset_of(stored.comment, stored.os_id, converter_);
  return printable(qx::archive_names::to_utf8(stored.comment, charset, converter_, kPlaceholder));
}

}  // namespace qxlha
