// qxlha's member names and headers on any bytes. A member header of any level: its names, read
// by the system its OS byte names, become a key without separators, printable text for the
// list, and a path that stays below the destination (no empty, ".", ".." or control part) or
// a refusal. A header written from the same bytes reads back with its names and attributes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "member_header.hpp"
#include "member_name.hpp"
#include "text/sjis.hpp"
#include "text/utf8.hpp"

namespace qxlha::fuzz {
namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

// Valid UTF-8 without a control character: what may reach a terminal.
void require_printable(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = qx::utf8::sequence_length(static_cast<unsigned char>(text[i]));
    require(n != 0 && i + n <= text.size() && qx::utf8::decode(text.substr(i, n)) >= 0x20);
    const long cp = qx::utf8::decode(text.substr(i, n));
    require(cp != 0x7F && (cp < 0x80 || cp > 0x9F));
    i += n;
  }
}

void fuzz_names(std::span<const unsigned char> header, int level, NameText& text) {
  const StoredName stored = stored_name_of(header, level);
  const std::string key = text.match_key(stored);
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (qx::sjis::char_width(key, i) == 2) {
      ++i;  // a trail byte may be 0x5C
    } else {
      require(key[i] != '/' && key[i] != '\\' && key[i] != '\xFF');
    }
  }
  require_printable(text.shown(stored));
  require_printable(text.shown_comment(stored));
  (void)text.ends_in_separator(stored);
  const HostPath path = text.host_parts(stored);
  if (path.unsafe != Unsafe::none) return;
  for (const std::string& part : path.parts) {
    require(!part.empty() && part != "." && part != "..");
    for (char c : part) {
      require(c != '/' && c != '\0' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
  }
}

// A header qxlha writes, from names cut out of the bytes: read back, it gives them again.
void fuzz_written(std::string_view bytes, int level) {
  MemberFields fields;
  fields.level = level;
  fields.attributes = bytes.empty() ? 0x20 : static_cast<std::uint8_t>(bytes[0] & 0x27);
  std::string_view rest = bytes.empty() ? bytes : bytes.substr(1);
  // Names as qxlha a makes them: no separator, no 0xFF, no NUL, not empty.
  std::string part;
  for (char c : rest) {
    if (c == '/' || c == '\\' || c == '\xFF' || c == '\0') {
      if (!part.empty()) fields.dirs.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (part.empty()) return;
  fields.name = part;
  const std::optional<std::string> header = member_header(fields);
  if (!header) return;
  const std::span<const unsigned char> raw(reinterpret_cast<const unsigned char*>(header->data()),
                                           header->size());
  const StoredName stored = stored_name_of(raw, level);
  require(stored.attributes == fields.attributes);
  std::string dirs;
  for (const std::string& d : fields.dirs) dirs += d + (level == 0 ? "\\" : "\xFF");
  require(level == 0 ? stored.name == dirs + fields.name
                     : stored.name == fields.name && stored.dir == dirs);
}

}  // namespace
}  // namespace qxlha::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static qxlha::NameText text;  // its converter opened once for the run
  const int level = data[0] % 4;
  const std::span<const unsigned char> header(data + 1, size - 1);
  qxlha::fuzz::fuzz_names(header, level, text);
  qxlha::fuzz::fuzz_written(
      std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), level % 3);
  return 0;
}
