#include "headers/extract.hpp"

#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "core/ext_rules.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "headers/archive.hpp"
#include "headers/binary_sample.hpp"
#include "headers/filter.hpp"
#include "headers/read_bytes.hpp"

namespace qx {
namespace {

constexpr std::uint8_t kModeLabel = 0;     // the label and a blank
constexpr std::uint8_t kModeRawLine = 1;   // the label and the raw first line
constexpr std::uint8_t kModeFiltered = 2;  // the label and the filtered text

std::string entry_path(const PaneState& pane, const FileEntry& entry) {
  std::string path(pane.path, strnlen(pane.path, sizeof pane.path));
  path.append(entry.name, strnlen(entry.name, sizeof entry.name));
  path.append(entry.ext, strnlen(entry.ext, sizeof entry.ext));
  return path;
}

// The rule's label; nothing unless it lies inside the label area.
std::string_view label_of(const Qx& qx, const ExtRule& rule) {
  const char* area = qx.ext_text_area.data();
  const char* end = area + qx.ext_text_area.size();
  if (rule.label < area || rule.label >= end) return {};
  // The length is bounded by the end of the area, so a label without a terminator cannot be read
  // past it.
  return {rule.label, strnlen(rule.label, static_cast<std::size_t>(end - rule.label))};
}

// A file without a rule whose first bytes are no text: the description of its kind, cut to the
// header; false when there is none to give.
bool describe_kind(const Qx& qx, const Sample& sample, HeaderBuffer& header) {
  if (qx.kinds == nullptr || !is_binary_sample(sample)) return false;
  const std::string kind =
      qx.kinds->describe(std::span(sample.bytes).subspan(sample.position, sample.count - sample.position));
  if (kind.empty()) return false;
  header.append_label(kind, kHeaderLimit);
  return true;
}

// The header of an ordinary file by its rule, from the sample read.
void make_by_rule(const Qx& qx, const ExtRule* rule, Sample& sample, HeaderBuffer& header) {
  std::uint8_t mode = rule ? rule->mode : kEndMode;
  if (rule) sample.skip(rule->skip);
  if (mode == kModeLabel) {
    header.append_label(label_of(qx, *rule), kHeaderLimit - 1);
    header.append(' ');
    return;
  }
  if (mode == kModeRawLine || mode == kModeFiltered) {
    header.append_label(label_of(qx, *rule), kHeaderLimit);
  }
  convert_sample_text(qx.dos.process().converter(), qx.encodings, sample);
  if (rule == nullptr && describe_kind(qx, sample, header)) return;
  if (mode == kModeRawLine) {
    copy_raw_line(sample, header);
  } else {
    filter_text(sample, header);
  }
}

void extract_ordinary_header(Qx& qx, const FileEntry& entry, const std::string& path,
                             HeaderText& target) {
  Sample sample;
  if (read_sample(qx.dos, path.c_str(), sample) != dos::kOk) {
    qx.con.print_formatted(msg::kFmtOpenError, path.c_str());
    store_header(target, msg::kHeaderError);
    return;
  }
  HeaderBuffer header;
  make_by_rule(qx,
               find_ext_rule(qx, std::string_view(entry.ext, strnlen(entry.ext, sizeof entry.ext))),
               sample, header);
  store_header(target, header.text());
}

}  // namespace

void extract_header(Qx& qx, int index) {
  const int p = qx.current_pane & 1;
  const PaneState& pane = qx.pane[static_cast<std::size_t>(p)];
  if (index < 0 || index >= pane.entry_count || index >= kPaneEntries) return;
  const auto i = static_cast<std::size_t>(index);
  const FileEntry& entry = qx.file_table[static_cast<std::size_t>(p)][i];
  const std::string path = entry_path(pane, entry);
  bool whole = true;
  if (std::strncmp(entry.ext, ".LZH", sizeof entry.ext) == 0) {
    whole = extract_archive_header(qx, entry, path, qx.header_cache[i]);
  } else {
    extract_ordinary_header(qx, entry, path, qx.header_cache[i]);
  }
  // Set when a key ended the extraction program, and cleared by every header that was completed.
  qx.header_retry[i] = !whole;
}

}  // namespace qx
