/*
 * Fills the header cache of a pane from its description file, whose lines begin with a 12-byte
 * display name followed by the header text. rebuild_header_cache resets the cache and looks for
 * the file's entry, load_descriptions reads the file line by line, and apply_line matches a line
 * to an entry. The cache is indexed by entry number alone, so it holds one pane at a time, and
 * that pane's file table must be filled first.
 */
#include "panes/descriptions.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/qx.hpp"
#include "dos/text_file.hpp"
#include "text/sjis.hpp"

namespace qx {

namespace {

constexpr char kDescriptionDisplayName[] = "DIR_HEAD.QX ";
static_assert(sizeof kDescriptionDisplayName - 1 == kLineKeyBytes);

// Entries that show no header of their own: directories, labels, hidden entries.
constexpr std::uint8_t kNoHeader = dos::kDirectory | dos::kVolumeLabel | dos::kHidden;
// The description file is hidden and system, and neither read-only, a directory nor a label.
constexpr std::uint8_t kDescriptionBits = 0x1F;
constexpr std::uint8_t kDescriptionAttr = dos::kHidden | dos::kSystem;

constexpr std::size_t kMaxLine = 1023;
constexpr int kYear2000 = 20;  // years since 1980

using FilePath = char[sizeof PaneState::path + sizeof kDescriptionFile];

void set_text(HeaderText& text, std::string_view value) {
  const std::size_t n = std::min(value.size(), text.size() - 1);
  std::memcpy(text.data(), value.data(), n);
  text[n] = '\0';
}

// The mask leaves the archive bit, 0x20, out of the comparison, so the entry is recognised whether
// or not that bit is set.
bool is_description_entry(const FileEntry& entry) {
  return std::memcmp(entry.display_name, kDescriptionDisplayName, kLineKeyBytes) == 0 &&
         (entry.attr & kDescriptionBits) == kDescriptionAttr;
}

// An entry dated before 2000 that changed after the description file was written.
bool changed_since(const FileEntry& entry, const FileEntry& description) {
  // The top seven bits of a DOS date count years from 1980: 1999 gives 19 and goes on to the
  // comparison, 2000 gives 20 and keeps its line whatever its time.
  if ((entry.date >> 9) >= kYear2000) return false;
  return entry.date > description.date ||
         (entry.date == description.date && entry.time > description.time);
}

// The recorded size of a directory line: a decimal number, leading blanks allowed, in the
// size columns. False when no number stands there.
bool recorded_size(const char* padded, std::uint32_t& size) {
  std::size_t i = kLineSizeColumn;
  while (i < kLineSizeMark && padded[i] == ' ') ++i;
  // Reaching the mark column means the field was all blanks; size is then left unchanged.
  if (i == kLineSizeMark || padded[i] < '0' || padded[i] > '9') return false;
  std::uint32_t value = 0;
  for (; i < kLineSizeMark && padded[i] >= '0' && padded[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint32_t>(padded[i] - '0');
  }
  size = value;
  return true;
}

int find_by_display_name(const Qx& qx, int pane, std::string_view key) {
  for (int j = 0; j < qx.pane[pane].entry_count; ++j) {
    if (std::memcmp(qx.file_table[pane][j].display_name, key.data(), kLineKeyBytes) == 0) return j;
  }
  return -1;
}

void apply_line(Qx& qx, int pane, const FileEntry& description, std::string_view line) {
  // A line needs text beyond its 12-byte key; this also keeps the lookup's 12-byte memcmp within
  // the line.
  if (line.size() <= kLineKeyBytes || static_cast<unsigned char>(line[0]) <= 0x20) return;
  const int j = find_by_display_name(qx, pane, line.substr(0, kLineKeyBytes));
  if (j < 0) return;
  FileEntry& entry = qx.file_table[pane][j];
  if (changed_since(entry, description)) return;

  char padded[kLineBytes + 1];
  // Padding a short line with blanks lets the size columns be read without checking the line's
  // length.
  std::memset(padded, ' ', kLineBytes);
  std::memcpy(padded, line.data(), std::min(line.size(), kLineBytes));
  padded[kLineBytes] = '\0';
  const std::size_t length = sjis::cut_length(std::string_view(padded, kLineBytes), kLineBytes);
  set_text(qx.header_cache[j], std::string_view(padded + kLineKeyBytes, length - kLineKeyBytes));

  if ((entry.attr & dos::kDirectory) != 0 && padded[kLineSizeMark] == 'k') {
    // The result can be ignored because entry.size changes only when a number was found.
    recorded_size(padded, entry.size);
  }
}

}  // namespace

void rebuild_header_cache(Qx& qx, int pane) {
  qx.header_scan_index = 0;
  qx.header_retry.reset();
  int description = -1;
  for (int j = 0; j < qx.pane[pane].entry_count; ++j) {
    const FileEntry& entry = qx.file_table[pane][j];
    set_text(qx.header_cache[j], (entry.attr & kNoHeader) != 0 ? " " : "");
    if (is_description_entry(entry)) description = j;
  }
  // Loading waits until the loop is done, since the loop would wipe headers already applied to
  // later entries.
  if (description >= 0) load_descriptions(qx, pane, qx.file_table[pane][description]);
}

void load_descriptions(Qx& qx, int pane, FileEntry description) {
  FilePath file;
  std::snprintf(file, sizeof file, "%s%s", qx.pane[pane].path, kDescriptionFile);
  dos::TextReader reader(qx.dos);
  // When the file cannot be opened, the cache stays as the caller left it.
  if (reader.open(file) != dos::kOk) return;
  char line[kMaxLine + 1];
  while (reader.read_line(line, sizeof line)) {
    std::string_view text(line, std::strlen(line));
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    apply_line(qx, pane, description, text);
  }
  reader.close();
}

}  // namespace qx
