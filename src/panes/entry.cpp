/*
 * Turns directory search records into file table entries and tests both by name. make_entry splits
 * a name at its first dot and leaves the dot with the extension. The two parts joined therefore
 * give the name again unless one was cut, and entry_name_is compares on that basis.
 */
#include "panes/entry.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace qx {

namespace {

constexpr std::size_t kNameBytes = sizeof(FileEntry::name) - 1;
constexpr std::size_t kExtBytes = sizeof(FileEntry::ext) - 1;
constexpr std::size_t kDisplayBytes = sizeof(FileEntry::display_name) - 1;
static_assert(kNameBytes == 8 && kExtBytes == 4 && kDisplayBytes == 12);

// `out` needs room for max_bytes + 1 bytes, since the NUL follows the last byte copied; longer
// text is cut.
void copy_bounded(char* out, std::string_view text, std::size_t max_bytes) {
  const std::size_t n = std::min(text.size(), max_bytes);
  if (n > 0) std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

FileEntry make_entry(const dos::FindRecord& found) {
  const std::string_view full(found.name, strnlen(found.name, sizeof found.name));
  const std::size_t dot = full.find('.');
  const std::string_view base = full.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : full.substr(dot);

  FileEntry entry;
  entry.attr = static_cast<std::uint8_t>(found.attr & ~kMarkBit);
  copy_bounded(entry.name, base, kNameBytes);
  copy_bounded(entry.ext, ext, kExtBytes);
  // Blanks first, then both parts without their NULs: "README" and ".TXT" give "README  .TXT", the
  // dot in the ninth column.
  std::memset(entry.display_name, ' ', kDisplayBytes);
  std::memcpy(entry.display_name, entry.name, std::strlen(entry.name));
  std::memcpy(entry.display_name + kNameBytes, entry.ext, std::strlen(entry.ext));
  entry.display_name[kDisplayBytes] = '\0';
  entry.date = found.date;
  entry.time = found.time;
  entry.size = (found.attr & dos::kDirectory) != 0 ? 0 : found.size;
  entry.listed = {found.link, found.id};
  return entry;
}

bool is_dot_entry(const dos::FindRecord& found) {
  return (found.attr & dos::kDirectory) != 0 && found.name[0] == '.' &&
         (found.name[1] == '.' || found.name[1] == '\0');
}

bool entry_name_is(const FileEntry& entry, std::string_view full_name) {
  const std::size_t name_length = std::strlen(entry.name);
  // The sizes are compared first, which keeps name_length within full_name; substr throws when it
  // starts beyond the end.
  return full_name.size() == name_length + std::strlen(entry.ext) &&
         full_name.substr(0, name_length) == entry.name &&
         full_name.substr(name_length) == entry.ext;
}

}  // namespace qx
