#include "commands/expand.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "commands/com_buf_writer.hpp"
#include "commands/edit_line.hpp"
#include "commands/expand_text.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "panes/marks.hpp"

namespace qx {
namespace {

constexpr std::size_t kLineMax = kLineBuffer - 1;
constexpr std::size_t kSuffixMax = 81;  // the part of a "$M" line after the marker
constexpr std::size_t kEditPadding = 37;

enum class RowResult { done, abandoned, cancelled, too_long, lone_percent };

// A piece of a line with the marks of its bytes.
struct Piece {
  const char* text;
  const bool* marks;
  std::size_t length;
};

void put_piece(ComBufWriter& out, const Piece& piece) {
  for (std::size_t i = 0; i < piece.length; ++i) out.put(piece.text[i], piece.marks[i]);
}

// Loads pieces into the line buffer, one after another; false when they do not fit.
bool load(LineBuffer& buffer, std::initializer_list<Piece> pieces) {
  std::size_t at = 0;
  for (const Piece& p : pieces) {
    if (p.length > kLineMax - at) return false;
    std::copy_n(p.text, p.length, &buffer.text[at]);
    std::copy_n(p.marks, p.length, &buffer.inserted[at]);
    at += p.length;
  }
  buffer.text[at] = '\0';
  buffer.inserted[at] = false;
  return true;
}

// The first marker byte of the current line. Only a byte the expansion did not insert is a
// marker: a variable's value cannot move the edit position or split a "$M" line.
const char* find_marker(const ComBufWriter& out, char marker) {
  const char* line = out.line();
  const bool* marks = out.marks();
  for (std::size_t i = 0; line[i] != '\0'; ++i) {
    if (line[i] == marker && !marks[i]) return &line[i];
  }
  return nullptr;
}

// "$I": the row's text without it, edited before anything is expanded.
RowResult raw_edit(Qx& qx, const char* text, const char* at, LineBuffer& edited) {
  static constexpr bool kNoMarks[kLineBuffer] = {};
  const auto before = static_cast<std::size_t>(at - text);
  const std::size_t after = std::strlen(at + 2);
  if (before > kLineMax || after > kLineMax) return RowResult::too_long;
  if (!load(edited, {{text, kNoMarks, before}, {at + 2, kNoMarks, after}})) {
    return RowResult::too_long;
  }
  return edit_line(qx, edited, static_cast<int>(before)) ? RowResult::done : RowResult::cancelled;
}

// "$i": the expanded line without its marker and with 37 blanks after it, edited; the edited
// text replaces the line. The blanks are cut where the line buffer ends.
RowResult edit_expanded(Qx& qx, ComBufWriter& out) {
  const char* at = find_marker(out, kEditMarker);
  if (at == nullptr) return RowResult::done;
  static constexpr char kBlanks[] = "                                     ";
  static_assert(sizeof kBlanks - 1 == kEditPadding);
  static constexpr bool kNoMarks[kEditPadding] = {};
  const char* line = out.line();
  const bool* marks = out.marks();
  const auto before = static_cast<std::size_t>(at - line);
  const std::size_t after = out.line_length() - before - 1;
  if (before + after > kLineMax) return RowResult::too_long;
  const std::size_t blanks = std::min(kEditPadding, kLineMax - before - after);
  LineBuffer edited;
  if (!load(edited, {{line, marks, before},
                     {at + 1, marks + before + 1, after},
                     {kBlanks, kNoMarks, blanks}})) {
    return RowResult::too_long;
  }
  if (!edit_line(qx, edited, static_cast<int>(before))) return RowResult::cancelled;
  out.rewrite_line();
  put_piece(out, {edited.text.data(), edited.inserted.data(), std::strlen(edited.text.data())});
  return RowResult::done;
}

// "$M": the line once for every marked entry of the current pane, in table order, the entry's
// full path in place of the marker. Without the marker (deleted in the editor) the line is
// dropped, its space kept.
RowResult repeat_for_marked(Qx& qx, ComBufWriter& out) {
  out.check_capacity();
  const char* at = find_marker(out, kMarkedFilesMarker);
  if (at == nullptr) {
    out.skip_line();
    return RowResult::done;
  }
  const char* line = out.line();
  const bool* marks = out.marks();
  const auto before = static_cast<std::size_t>(at - line);
  const std::size_t after = out.line_length() - before - 1;
  if (before > kLineMax || after > kSuffixMax) return RowResult::too_long;
  LineBuffer prefix, suffix;
  if (!load(prefix, {{line, marks, before}}) ||
      !load(suffix, {{at + 1, marks + before + 1, after}})) {
    return RowResult::too_long;
  }
  out.rewrite_line();
  const PaneState& pane = qx.pane[qx.current_pane];
  for (int i = 0; i < pane.entry_count; ++i) {
    const FileEntry& e = qx.file_table[qx.current_pane][i];
    if (!is_marked(e)) continue;
    put_piece(out, {prefix.text.data(), prefix.inserted.data(), before});
    out.put(std::string_view(pane.path, strnlen(pane.path, sizeof pane.path)), true);
    out.put(std::string_view(e.name, strnlen(e.name, sizeof e.name)), true);
    out.put(std::string_view(e.ext, strnlen(e.ext, sizeof e.ext)), true);
    put_piece(out, {suffix.text.data(), suffix.inserted.data(), after});
    out.count_line();
  }
  return RowResult::done;
}

RowResult expand_row(Qx& qx, ComBufWriter& out, const KeyBinding& row) {
  const char* text = row.command_text != nullptr ? row.command_text : "";
  if (text[0] == ';') return RowResult::done;  // a comment row
  LineBuffer edited;
  if (const char* at = std::strstr(text, "$I"); at != nullptr) {
    if (RowResult r = raw_edit(qx, text, at, edited); r != RowResult::done) return r;
    text = edited.text.data();
  }
  out.begin_line();
  LineFlags flags;
  switch (expand_text(qx, out, text, flags)) {
    case TextResult::done:
      break;
    case TextResult::refused:
      return RowResult::abandoned;
    case TextResult::too_long:
      return RowResult::too_long;
    case TextResult::lone_percent:
      return RowResult::lone_percent;
  }
  if (flags.edit) {
    if (RowResult r = edit_expanded(qx, out); r != RowResult::done) return r;
  }
  const int first_line = qx.com_buf.line_count;
  RowResult result = RowResult::done;
  if (flags.marked_files) {
    result = repeat_for_marked(qx, out);
  } else {
    out.count_line();
  }
  for (int n = first_line; n < qx.com_buf.line_count; ++n) {
    qx.com_buf.private_copy[static_cast<std::size_t>(n)] = flags.private_copy;
  }
  return result;
}

// A row after the first that belongs to the command: a continuation row without a condition.
bool continues_command(const KeyBinding& row) {
  return row.code == kContinuationRow && row.condition[0] == '\t';
}

}  // namespace

Expansion expand_command(Qx& qx, int first_row) {
  ComBufWriter out(qx);
  for (int r = first_row; r >= 0 && r < kBindingRows; ++r) {
    const KeyBinding& row = qx.bindings[static_cast<std::size_t>(r)];
    if (r != first_row && !continues_command(row)) break;
    const RowResult result = expand_row(qx, out, row);
    if (result == RowResult::done) continue;
    if (result == RowResult::too_long) qx.con.put_string(msg::kMsgLineTooLong);
    if (result == RowResult::lone_percent) {
      // The message it had when the file was read, again, in place of an end of the program.
      qx.con.put_string("\r\n");
      qx.con.put_string(config_problem_text({qx.key_file, row.line, msg::kReasonPercentAlone}));
    }
    qx.com_buf.line_count = 0;
    return result == RowResult::cancelled ? Expansion::cancelled : Expansion::abandoned;
  }
  out.finish();
  return Expansion::completed;
}

}  // namespace qx
