#include "screen/title_status.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/messages.hpp"
#include "core/qx.hpp"
#include "screen/file_list.hpp"
#include "screen/message_area.hpp"
#include "screen/row_writer.hpp"

namespace qx {
namespace {

constexpr int kTitleColumns = 62;
constexpr int kDateColumn = 63;
constexpr int kOtherPathColumn = 41;
constexpr std::uint16_t kTitleAttribute = 0x403;

// Two decimal digits of a date or time field.
unsigned two_digits(int value) { return static_cast<unsigned>((value % 100 + 100) % 100); }

std::string_view text_of(const char* text, std::size_t max_bytes) {
  return std::string_view(text, strnlen(text, max_bytes));
}

void draw_title(Qx& qx) {
  qx.con.goto_xy(1, 1);
  qx.con.set_attribute(kTitleAttribute);
  put_padded(qx.con, text_of(qx.title_text.data(), kTitleColumns), kTitleColumns);
}

// The date, as YY-MM-DD.
void draw_date(Qx& qx) {
  const dos::DateTime now = qx.clock.now();
  const unsigned year = two_digits(now.year);
  const unsigned month = two_digits(now.month);
  const unsigned day = two_digits(now.day);
  char shown[16];
  std::snprintf(shown, sizeof shown, "%02u-%02u-%02u ", year, month, day);
  qx.con.goto_xy(kDateColumn, 1);
  put_text(qx.con, text_of(shown, sizeof shown), 9);
}

// The text of a status format (its conversions are %Ni and %Nlu): where a figure fills its field
// right after another figure, one blank still separates them ("4096 84732403kB", never
// "409684732403kB"); a figure wider than its field is one blank away from the word before it
// too ("ﾌﾘｰ 1073762kB").
std::string status_text(const char* format, std::initializer_list<long long> values) {
  std::string out;
  auto value = values.begin();
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%' || value == values.end()) {
      out += *p;
      continue;
    }
    int width = 0;
    while (p[1] >= '0' && p[1] <= '9') width = width * 10 + (*++p - '0');
    while (p[1] == 'l') ++p;
    ++p;  // the conversion letter
    char figure[32];
    std::snprintf(figure, sizeof figure, "%*lld", width, *value++);
    const bool after_word = !out.empty() && out.back() != ' ';
    const bool after_figure = after_word && out.back() >= '0' && out.back() <= '9';
    const bool wider = std::strlen(figure) > static_cast<std::size_t>(width);
    if ((after_figure && figure[0] != ' ') || (after_word && wider)) out += ' ';
    out += figure;
  }
  return out;
}

// A status text in at most `room` columns (its bytes are single-width): its trailing blanks
// go first, then a blank of each run of blanks from the right, so that a wide figure keeps its
// unit and the "ｺ" after it; only what still does not fit is cut, before a word, never inside
// a figure.
std::string fit_status(std::string text, int room) {
  const auto fits = [&] { return static_cast<int>(text.size()) <= room; };
  while (!fits() && !text.empty() && text.back() == ' ') text.pop_back();
  for (std::size_t i = text.size(); !fits() && i > 1; --i) {
    if (text[i - 1] == ' ' && text[i - 2] == ' ') text.erase(i - 1, 1);
  }
  if (fits()) return text;
  const std::size_t cut = text.rfind(' ', static_cast<std::size_t>(std::max(room, 0)));
  return cut == std::string::npos ? std::string() : text.substr(0, cut);
}

// Row 2: the current pane's status, the separator cell, the other pane's status. A figure
// wider than its field shifts the rest of the row, which ends at the screen's edge.
void draw_status(Qx& qx) {
  const PaneState& c = qx.pane[qx.current_pane];
  const PaneState& o = qx.pane[qx.current_pane ^ 1];
  const std::string current =
      qx.marked_count != 0
          ? status_text(msg::kFmtStatusMarked, {c.cluster_size, c.free_kb, qx.marked_kb, c.total_kb,
                                                qx.marked_count, c.file_count})
          : status_text(msg::kFmtStatus, {c.cluster_size, c.free_kb, c.total_kb, c.file_count});
  qx.con.goto_xy(1, 2);
  qx.con.set_attribute(kTextAttribute);
  int left = kScreenColumns - put_text(qx.con, fit_status(current, kScreenColumns - 1),
                                       kScreenColumns - 1);
  qx.con.set_attribute(kSeparatorAttribute);
  left -= put_text(qx.con, " ", left);
  qx.con.set_attribute(kTextAttribute);
  const std::string other =
      status_text(msg::kFmtStatusOther, {o.cluster_size, o.free_kb, o.total_kb, o.file_count});
  left -= put_text(qx.con, fit_status(other, left), left);
  put_blanks(qx.con, left);
}

// A pane's drive letter and colon, its path from the backslash on and its mask. A long path
// runs on into the next row, which the list overwrites.
void draw_path(Qx& qx, const PaneState& pane) {
  const std::string_view path = text_of(pane.path, sizeof pane.path - 1);
  const std::string_view drive = path.substr(0, 2);
  qx.con.set_attribute(pane.drive_attr);
  put_text(qx.con, drive, static_cast<int>(drive.size()));
  qx.con.set_attribute(pane.path_attr);
  put_text(qx.con, path.substr(drive.size()), static_cast<int>(path.size()));
  qx.con.set_attribute(kTextAttribute);
  const std::string_view mask = text_of(pane.mask, sizeof pane.mask - 1);
  put_text(qx.con, mask, static_cast<int>(mask.size()));
}

void draw_paths(Qx& qx) {
  qx.con.goto_xy(1, 3);
  draw_path(qx, qx.pane[qx.current_pane]);
  // A path that reached the screen's edge has wrapped the cursor to the next row: the other
  // path then follows it after two blanks, never over it.
  if (qx.con.where_y() == 3 && qx.con.where_x() < kOtherPathColumn) {
    qx.con.clear_to_eol();
    qx.con.goto_xy(kOtherPathColumn, 3);
  } else {
    qx.con.set_attribute(kTextAttribute);
    put_blanks(qx.con, 2);
  }
  draw_path(qx, qx.pane[qx.current_pane ^ 1]);
  if (qx.con.where_y() == 3) qx.con.clear_to_eol();
}

}  // namespace

void draw_title_status(Qx& qx) {
  qx.con.set_window(1, 1, kScreenColumns, kScreenRows);
  draw_title(qx);
  draw_date(qx);
  draw_status(qx);
  draw_paths(qx);
  if (qx.display.two_pane) draw_other_pane_list(qx);
  enter_message_area(qx.con);
}

}  // namespace qx
