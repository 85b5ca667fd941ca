#include "headers/header_scan.hpp"
#include "panes/descriptions.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/qx.hpp"
#include "dos/text_file.hpp"
#include "panes/entry.hpp"
#include "text/sjis.hpp"

namespace qx {

namespace {

constexpr char kDescriptionDisplayName[] = "DIR_HEAD.QX ";
static_assert(sizeof kDescriptionDisplayName - 1 == kLineKeyBytes);

// Entries that show no header of their own: directories, labels, hidden entries.
constexpr std::uint8_t kNoHeader = dos::kDirectory | dos::kVolumeLabel | dos::kHidden;
// A search for the description file by its name: files whatever their attributes.
constexpr std::uint8_t kFindFiles = dos::kHidden | dos::kSystem;
// Every entry of the pane.
constexpr int kAllEntries = -1;

constexpr std::size_t kMaxLine = 1023;
constexpr int kYear2000 = 20;  // years since 1980

using FilePath = char[sizeof PaneState::path + sizeof kDescriptionFile];

void set_text(HeaderText& text, std::string_view value) {
  const std::size_t n = std::min(value.size(), text.size() - 1);
  std::memcpy(text.data(), value.data(), n);
  text[n] = '\0';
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

// A line applied to the entry its key names (when `only` is an index, to that entry alone).
void apply_line(Qx& qx, int pane, const FileEntry& description, std::string_view line, int only) {
  if (line.size() <= kLineKeyBytes || static_cast<unsigned char>(line[0]) <= 0x20) return;
  const int j = find_by_display_name(qx, pane, line.substr(0, kLineKeyBytes));
  if (j < 0 || (only != kAllEntries && j != only)) return;
  FileEntry& entry = qx.file_table[pane][j];
  if (is_description_file(entry) || changed_since(entry, description)) return;

  char padded[kLineBytes + 1];
  std::memset(padded, ' ', kLineBytes);
  std::memcpy(padded, line.data(), std::min(line.size(), kLineBytes));
  padded[kLineBytes] = '\0';
  const std::size_t length = sjis::cut_length(std::string_view(padded, kLineBytes), kLineBytes);
  set_text(qx.header_cache[j], std::string_view(padded + kLineKeyBytes, length - kLineKeyBytes));
  qx.header_retry.reset(static_cast<std::size_t>(j));  // nothing is extracted over it

  if ((entry.attr & dos::kDirectory) != 0 && padded[kLineSizeMark] == 'k') {
    recorded_size(padded, entry.size);
  }
}

void read_descriptions(Qx& qx, int pane, const FileEntry& description, int only) {
  FilePath file;
  std::snprintf(file, sizeof file, "%s%s", qx.pane[pane].path, kDescriptionFile);
  dos::TextReader reader(qx.dos);
  if (reader.open(file) != dos::kOk) return;
  char line[kMaxLine + 1];
  while (reader.read_line(line, sizeof line)) {
    std::string_view text(line, std::strlen(line));
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    apply_line(qx, pane, description, text, only);
  }
  reader.close();
}

// The description file of the pane's directory as an entry: the one the pane lists, else the
// one the directory holds (left out by a mask or the cut). None when there is neither.
std::optional<FileEntry> description_entry(Qx& qx, int pane) {
  std::optional<FileEntry> listed;
  for (int j = 0; j < qx.pane[pane].entry_count; ++j) {
    if (is_description_file(qx.file_table[pane][j])) listed = qx.file_table[pane][j];
  }
  if (listed) return listed;
  FilePath file;
  std::snprintf(file, sizeof file, "%s%s", qx.pane[pane].path, kDescriptionFile);
  dos::FindRecord found;
  found.in = qx.pane[pane].held;
  if (qx.dos.find_first(file, kFindFiles, found) != dos::kOk) return std::nullopt;
  const FileEntry entry = make_entry(found);
  if (!is_description_file(entry)) return std::nullopt;
  return entry;
}

}  // namespace

bool is_description_file(const FileEntry& entry) {
  return std::memcmp(entry.display_name, kDescriptionDisplayName, kLineKeyBytes) == 0 &&
         (entry.attr & (dos::kDirectory | dos::kVolumeLabel)) == 0;
}

bool takes_description(const FileEntry& entry) {
  return (entry.attr & (dos::kSystem | dos::kVolumeLabel)) == 0 && !is_description_file(entry);
}

void rebuild_header_cache(Qx& qx, int pane) {
  restart_header_scan(qx, 0);
  qx.header_retry.reset();
  for (int j = 0; j < qx.pane[pane].entry_count; ++j) {
    const FileEntry& entry = qx.file_table[pane][j];
    const bool no_header = (entry.attr & kNoHeader) != 0 || is_description_file(entry);
    set_text(qx.header_cache[j], no_header ? " " : "");
  }
  if (const std::optional<FileEntry> description = description_entry(qx, pane)) {
    load_descriptions(qx, pane, *description);
  }
}

void load_descriptions(Qx& qx, int pane, FileEntry description) {
  read_descriptions(qx, pane, description, kAllEntries);
}

void refill_header(Qx& qx, int index) {
  const int pane = qx.current_pane;
  if (index < 0 || index >= qx.pane[pane].entry_count) return;
  qx.header_cache[index][0] = '\0';
  if (const std::optional<FileEntry> description = description_entry(qx, pane)) {
    read_descriptions(qx, pane, *description, index);
  }
}

}  // namespace qx
