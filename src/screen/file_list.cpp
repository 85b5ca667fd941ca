/*
 * Paints the list rows of both panes, the key help and the clock from the state held in Qx. The
 * drawing functions first make the whole screen the window, because goto_xy counts from the
 * window's corner, and then hand the window back to the message area. For a list row, is_shown and
 * the entry count decide between an entry, the end marker and a blank row. Both panes share
 * put_entry_row for the entry columns, and the current pane adds a header column after them. Pane
 * state changes in one place: the other pane's `top` is brought to its cursor before its rows are
 * drawn.
 */
#include "screen/file_list.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/qx.hpp"
#include "screen/entry_row.hpp"
#include "screen/message_area.hpp"
#include "screen/row_writer.hpp"
#include "screen/scrolling.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr int kFirstListRow = 4;
constexpr int kFirstHelpRow = 21;
// The title row's date text takes columns 63 to 71, so the clock follows it directly and its nine
// characters end at column 80.
constexpr int kClockColumn = 72;
constexpr std::uint16_t kEndMarkerAttribute = 6;
constexpr std::uint16_t kBlankRowAttribute = 7;
constexpr std::uint16_t kHelpAttribute = 0x207;
constexpr std::uint16_t kClockAttribute = 0x403;
constexpr std::string_view kEndMarker =
    "- End of dir -------------------------------------------------------------------";
constexpr std::string_view kShortEndMarker = " End of dir";
static_assert(kEndMarker.size() == kScreenColumns);

// The end row: of a directory the table could not take whole, how many entries it shows of
// how many the directory holds ("- 256/20000 ---"), in the place of "End of dir".
std::string end_marker(const PaneState& pane, std::string_view whole, const char* cut_format) {
  if (pane.entries_left_out <= 0) return std::string(whole);
  char text[40];
  // Added as long long, so that the sum cannot overflow before it is narrowed for the format.
  const long long all = static_cast<long long>(pane.entry_count) + pane.entries_left_out;
  std::snprintf(text, sizeof text, cut_format, int{pane.entry_count}, static_cast<int>(all));
  std::string marker = text;
  // Only the long marker is filled up with dashes to its full width. The short one begins with a
  // blank and stays short; its caller clears the rest of the row.
  if (whole.size() > marker.size() && whole[0] == '-') marker.append(whole.size() - marker.size(), '-');
  return marker;
}

// Columns of the current pane's list rows.
int list_width(const Qx& qx) { return std::clamp(qx.other_column - 1, 1, kScreenColumns); }

// Capped by kPaneEntries as well as by the pane's own count, so an index that passes is below
// both.
bool is_shown(const PaneState& pane, int k) {
  return k >= 0 && k < std::min<int>(pane.entry_count, kPaneEntries);
}

// The header column's text: the attribute letters when they are on, then the header, cut to
// `header_width` bytes without splitting a double-byte character.
std::string_view header_text(const Qx& qx, int k, std::array<char, 5 + kHeaderText>& buffer) {
  // The returned view points into the caller's `buffer`, which must outlive its use.
  std::size_t length = 0;
  if (qx.display.attr_letters) {
    const std::uint8_t attr = qx.file_table[qx.current_pane][k].attr;
    buffer[0] = (attr & 0x20) ? 'A' : '_';
    buffer[1] = (attr & 0x04) ? 'S' : '_';
    buffer[2] = (attr & 0x02) ? 'H' : '_';
    buffer[3] = (attr & 0x01) ? 'R' : '_';
    buffer[4] = ' ';
    length = 5;
  }
  const HeaderText& header = qx.header_cache[k];
  const std::size_t header_length = strnlen(header.data(), kHeaderText - 1);
  const std::size_t width = static_cast<std::size_t>(std::max<int>(qx.header_width, 0));
  const FileEntry& entry = qx.file_table[qx.current_pane][k];
  // The size is read at the fixed offset kKeptHeader, so this branch needs a header that fills all
  // its kHeaderText - 1 bytes. If letters and header fit the width together, the plain path below
  // serves.
  if ((entry.attr & 0x10) && entry.size != 0 && header_length == kHeaderText - 1 &&
      length + header_length > width && width > kMeasuredSize) {
    // A measured directory in a narrower column: its kept text is cut, its size stays.
    const std::string_view kept(header.data(), kKeptHeader);
    // The inner minimum keeps the unsigned subtraction from wrapping when the letters alone fill
    // the place before the size. With 12 columns before the size and 5 taken by letters, `room` is
    // 7; if a double-byte character straddles the seventh byte, `cut` is 6 and one blank fills the
    // gap, so the size stays aligned.
    const std::size_t room = width - kMeasuredSize - std::min(length, width - kMeasuredSize);
    const std::size_t cut = sjis::cut_length(kept, room);
    std::memcpy(buffer.data() + length, kept.data(), cut);
    std::memset(buffer.data() + length + cut, ' ', room - cut);
    length += room;
    std::memcpy(buffer.data() + length, header.data() + kKeptHeader, kMeasuredSize);
    return std::string_view(buffer.data(), length + kMeasuredSize);
  }
  std::memcpy(buffer.data() + length, header.data(), header_length);
  length += header_length;
  const std::string_view text(buffer.data(), length);
  return text.substr(0, sjis::cut_length(text, width));
}

// Fills exactly `width` columns: entry columns, header, then blanks, which overwrite what the row
// showed before. The header takes the attribute that put_entry_row leaves set, so it must be drawn
// after it.
void draw_entry_row(Qx& qx, int k, int width) {
  const PaneState& pane = qx.pane[qx.current_pane];
  const FileEntry& entry = qx.file_table[qx.current_pane][k];
  int used = put_entry_row(qx.con, entry, k == pane.cursor, qx.display, width);
  std::array<char, 5 + kHeaderText> buffer;
  const int header_columns = std::min<int>(std::max<int>(qx.header_width, 0), width - used);
  put_padded(qx.con, header_text(qx, k, buffer), header_columns);
  used += header_columns;
  put_blanks(qx.con, width - used);
}

void draw_list_rows(Qx& qx) {
  const PaneState& pane = qx.pane[qx.current_pane];
  const int width = list_width(qx);
  for (int i = 0; i < kListRows; ++i) {
    const int k = pane.top + i;
    qx.con.goto_xy(1, kFirstListRow + i);
    // In an empty pane with `top` 0, the first row already equals the count and gets the end
    // marker; the rows after a marker are blank.
    if (is_shown(pane, k)) {
      draw_entry_row(qx, k, width);
    } else if (k == pane.entry_count) {
      qx.con.set_attribute(kEndMarkerAttribute);
      // The marker is as wide as the screen, so cutting it to `width` covers the row without added
      // blanks.
      put_text(qx.con, end_marker(pane, kEndMarker, "- %d/%d "), width);
    } else {
      qx.con.set_attribute(kBlankRowAttribute);
      put_blanks(qx.con, width);
    }
  }
}

void draw_key_help(Qx& qx) {
  const int pair = help_pair_for(qx.current_key);
  qx.con.set_attribute(kHelpAttribute);
  for (int row = 0; row < 2; ++row) {
    const auto& text = qx.key_help_rows[2 * pair + row];
    // The rows lie in pairs: pair 2, for CTRL, is at indexes 4 and 5.
    qx.con.goto_xy(1, kFirstHelpRow + row);
    put_padded(qx.con, std::string_view(text.data(), strnlen(text.data(), kScreenColumns)),
               kScreenColumns);
  }
}

// Two decimal digits of a clock field (0-99).
void put_two_digits(char* out, int value) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

// Expects the whole screen as the window; with the message area set, row 1 would be screen row 23.
void draw_clock(Qx& qx, const dos::DateTime& now) {
  char text[] = "00:00:00 ";  // "%02d:%02d:%02d "
  put_two_digits(text, now.hour);
  put_two_digits(text + 3, now.minute);
  put_two_digits(text + 6, now.second);
  qx.con.set_attribute(kClockAttribute);
  qx.con.goto_xy(kClockColumn, 1);
  put_text(qx.con, std::string_view(text, sizeof text - 1), kScreenColumns - kClockColumn + 1);
}

}  // namespace

int help_pair_for(std::uint16_t key_code) {
  // The order settles combinations: SHIFT with CTRL gives pair 1, CTRL with GRPH pair 2.
  if (key_code & kShiftKeyBit) return 1;
  if (key_code & kCtrlKeyBit) return 2;
  if (key_code & kGrphKeyBit) return 3;
  return 0;
}

void draw_file_list(Qx& qx) {
  qx.con.set_window(1, 1, kScreenColumns, kScreenRows);
  qx.con.set_cursor_shape(0);
  draw_list_rows(qx);
  draw_key_help(qx);
  draw_clock(qx, qx.clock.now());
  enter_message_area(qx.con);
}

void draw_clock_only(Qx& qx, const dos::DateTime& now) {
  qx.con.set_window(1, 1, kScreenColumns, kScreenRows);
  draw_clock(qx, now);
  enter_message_area(qx.con);
}

void draw_list_entry(Qx& qx, int index) {
  const PaneState& pane = qx.pane[qx.current_pane];
  if (!is_shown(pane, index) || index < pane.top || index >= pane.top + kListRows) return;
  qx.con.set_window(1, 1, kScreenColumns, kScreenRows);
  // With `top` 10, entry 12 lies on screen row 6.
  qx.con.goto_xy(1, kFirstListRow + index - pane.top);
  draw_entry_row(qx, index, list_width(qx));
  enter_message_area(qx.con);
}

void draw_other_pane_list(Qx& qx) {
  const int o = qx.current_pane ^ 1;
  PaneState& pane = qx.pane[o];
  // Done before the width check, so `top` follows the cursor even when there is no room to draw.
  apply_scrolling_rule(pane, false);
  const int column = qx.other_column;
  // With `other_column` 41 the current list has 40 columns, the separator is column 41 and 39
  // columns remain here.
  const int width = kScreenColumns - column;  // after the separator cell
  if (width < 1) return;                      // no room beside the current list
  qx.con.set_window(1, 1, kScreenColumns, kScreenRows);
  for (int i = 0; i < kListRows; ++i) {
    const int k = pane.top + i;
    qx.con.goto_xy(column, kFirstListRow + i);
    // Set again for each row, since drawing the row before has changed the attribute.
    qx.con.set_attribute(kSeparatorAttribute);
    qx.con.put_char(' ');
    if (is_shown(pane, k)) {
      const int used =
          put_entry_row(qx.con, qx.file_table[o][k], k == pane.cursor, qx.display, width);
      put_blanks(qx.con, width - used);
    } else if (k == pane.entry_count) {
      qx.con.set_attribute(kEndMarkerAttribute);
      // A marker that fills the width has taken the cursor past the screen's edge, where clearing
      // would no longer apply to this row.
      if (put_text(qx.con, end_marker(pane, kShortEndMarker, " %d/%d"), width) < width) {
        qx.con.clear_to_eol();
      }
    } else {
      qx.con.set_attribute(kBlankRowAttribute);  // the blanks carry no separator line
      qx.con.clear_to_eol();
    }
  }
  enter_message_area(qx.con);
}

}  // namespace qx
