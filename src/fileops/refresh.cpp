#include "fileops/refresh.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/messages.hpp"
#include "core/qx.hpp"
#include "fileops/tree.hpp"
#include "headers/header_scan.hpp"
#include "panes/descriptions.hpp"
#include "panes/marks.hpp"
#include "panes/reader.hpp"
#include "panes/totals.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr std::uint64_t kLargestKb = 999999;

// The size after the kept header: "%6luk" in kB; a tree too large for six digits in MB, then
// GB, so that the text keeps its 67 bytes.
std::string size_text(std::uint64_t bytes) {
  const char* units = "kMG";
  std::uint64_t value = bytes / 1000;
  // 1,234,567,890 bytes start as 1234567 kB, above the limit, so one more division gives "
  // 1234M". At G the scale ends and the value is capped instead.
  while (value > kLargestKb && units[1] != '\0') {
    value /= 1000;
    ++units;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%6lu%c",
                static_cast<unsigned long>(std::min<std::uint64_t>(value, kLargestKb)), *units);
  return text;
}

void show_tree_size(Qx& qx, int index, std::uint64_t bytes) {
  HeaderText& header = qx.header_cache[index];
  std::string text(header.data(), sjis::cut_length(header.data(), kKeptHeader));
  // Blanks fill a shorter header, so the size starts at byte 60 whatever the text before it.
  text.resize(kKeptHeader, ' ');
  text += size_text(bytes);
  std::memcpy(header.data(), text.c_str(), text.size() + 1);
}

bool refresh_directory(Qx& qx, int index, const std::string& path, FileEntry fresh) {
  std::uint64_t bytes = 0;
  const TreeResult result = measure_tree(qx, path.c_str(), bytes);
  if (result == TreeResult::stopped) {
    qx.con.print_formatted("%s", msg::kMsgStopped);
    return false;
  }
  if (result == TreeResult::failed) return true;
  fresh.size = saturated_kb(bytes);
  update_entry(qx, index, fresh, EntryCopy::this_pane);
  show_tree_size(qx, index, bytes);
  return true;
}

void refresh_file(Qx& qx, int index, const std::string& path, FileEntry fresh) {
  int handle = -1;
  // A file that cannot be read (its permissions, a FIFO) keeps its entry as it was.
  if (qx.dos.open(path.c_str(), dos::ShareMode::compatible, handle) != dos::kOk) {
    qx.con.print_formatted(msg::kFmtOpenError, path.c_str());
    return;
  }
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  if (qx.dos.get_file_time(handle, date, time) == dos::kOk) {
    fresh.date = date;
    fresh.time = time;
  }
  std::uint32_t length = 0;
  if (qx.dos.file_length(handle, length) == dos::kOk) fresh.size = length;
  (void)qx.dos.close(handle);  // opened for reading only
  update_entry(qx, index, fresh, EntryCopy::also_same_path);
  refill_header(qx, index);  // its description, if the directory's file has one
  restart_header_scan(qx, index);
  read_disk_free(qx, qx.current_pane);
}

}  // namespace

bool refresh_entry(Qx& qx) {
  const int p = qx.current_pane;
  if (qx.pane[p].entry_count <= 0) return true;
  const int index = qx.pane[p].cursor;
  FileEntry fresh = qx.file_table[p][index];
  const std::string path = std::string(qx.pane[p].path) + fresh.name + fresh.ext;
  std::uint8_t attr = 0;
  if (qx.dos.get_attributes(path.c_str(), attr) != dos::kOk) return true;
  if ((attr & dos::kVolumeLabel) != 0) return true;
  // The attributes are taken even when the rest cannot be measured.
  fresh.attr = attr;
  update_entry(qx, index, fresh, EntryCopy::this_pane);
  if ((attr & dos::kDirectory) == 0) {
    refresh_file(qx, index, path, fresh);
    return true;
  }
  return refresh_directory(qx, index, path, fresh);
}

}  // namespace qx
