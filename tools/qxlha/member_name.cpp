#include "member_name.hpp"

#include <algorithm>

#include "dos/dos_name.hpp"
#include "messages.hpp"
#include "text/sjis.hpp"
#include "text/utf8.hpp"

namespace qxlha {
namespace {

using Bytes = std::span<const unsigned char>;

constexpr std::uint8_t kNameHeader = 1;
constexpr std::uint8_t kDirHeader = 2;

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
    if (header[at] == kNameHeader) split_comment(text_of(data), out);
    if (header[at] == kDirHeader) out.dir = text_of(data);
    std::size_t next = little_endian(header, at + size - width, width);
    at += size;
    size = next;
  }
}

bool is_separator(char c) { return c == '/' || c == '\\' || c == '\xFF'; }

// The parts of a field between separators, a Shift-JIS trail byte never taken for one. A
// leading separator gives an empty first part.
std::vector<std::string> parts_of(std::string_view field, bool utf8_field) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (!utf8_field && qx::sjis::char_width(field, i) == 2) {
      parts.back().append(field.substr(i++, 2));
    } else if (is_separator(field[i])) {
      parts.emplace_back();
    } else {
      parts.back().push_back(field[i]);
    }
  }
  return parts;
}

// A host name part: no "..", no drive, no control character (C0, DEL, and the C1 controls,
// C2 80 to C2 9F in UTF-8).
bool is_safe_part(std::string_view part) {
  if (part == ".." || part.find(':') != std::string_view::npos) return false;
  for (std::size_t i = 0; i < part.size(); ++i) {
    auto b = static_cast<unsigned char>(part[i]);
    if (b < 0x20 || b == 0x7F) return false;
    if (b == 0xC2 && i + 1 < part.size() && static_cast<unsigned char>(part[i + 1]) < 0xA0) {
      return false;
    }
  }
  return true;
}

}  // namespace

StoredName stored_name_of(Bytes header, int level) {
  StoredName out;
  if (level == 2 || level == 3) {
    // Level 2: a 2-byte size of the first extended header at 24; level 3: 4 bytes at 28.
    level == 2 ? read_extended(header, 24, 2, out) : read_extended(header, 28, 4, out);
    return out;
  }
  if (header.size() < 22) return out;
  std::size_t length = std::min<std::size_t>(header[21], header.size() - 22);
  split_comment(text_of(header.subspan(22, length)), out);
  // Level 1: extended headers after the base header, whose last field is the first one's size.
  if (level == 1 && header[0] >= 2) read_extended(header, header[0], 2, out);
  return out;
}

std::string NameText::in_shift_jis(std::string_view field) {
  if (!qx::utf8::looks_like_text(field)) return std::string(field);
  std::string out;
  // A character that Shift-JIS cannot hold becomes "？", as in qx's member list.
  field.remove_suffix(qx::utf8::incomplete_tail(field));
  (void)converter_.from_utf8(field, out, qx::cp932::kFullWidthQuestion);
  return out;
}

std::string NameText::in_utf8(std::string_view part, bool utf8_field) {
  return utf8_field ? std::string(part) : converter_.to_utf8(part, "_");
}

std::string NameText::match_key(const StoredName& stored) {
  std::string name = in_shift_jis(stored.name);
  std::string key = parts_of(name, false).back();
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

std::optional<std::vector<std::string>> NameText::host_parts(const StoredName& stored) {
  std::vector<std::string> out;
  for (const std::string& field : {stored.dir, stored.name}) {
    if (field.empty()) continue;
    const bool utf8_field = qx::utf8::looks_like_text(field);
    // A leading separator gives an empty first part, which is left out like every empty one:
    // an absolute name lands below the destination.
    for (const std::string& part : parts_of(field, utf8_field)) {
      std::string host = in_utf8(part, utf8_field);
      if (!is_safe_part(host)) return std::nullopt;
      if (!host.empty() && host != ".") out.push_back(std::move(host));
    }
  }
  return out;
}

std::string NameText::shown(const StoredName& stored) {
  // The parts of both fields, one "/" between two of them whether or not the directory field
  // ends with a separator; a final separator (a directory's own name) stays.
  std::string out;
  for (const std::string& field : {stored.dir, stored.name}) {
    const bool utf8_field = qx::utf8::looks_like_text(field);
    std::vector<std::string> parts = parts_of(field, utf8_field);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].empty()) {
        if (i + 1 == parts.size() && !out.empty() && out.back() != '/') out.push_back('/');
        continue;
      }
      if (!out.empty() && out.back() != '/') out.push_back('/');
      out += in_utf8(parts[i], utf8_field);
    }
  }
  return printable(out);
}

std::string NameText::shown_comment(const StoredName& stored) {
  const bool utf8_field = qx::utf8::looks_like_text(stored.comment);
  return printable(in_utf8(stored.comment, utf8_field));
}

}  // namespace qxlha
