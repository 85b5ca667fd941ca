#include "screen/entry_row.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "screen/row_writer.hpp"

namespace qx {
namespace {

struct LookRule {
  std::uint8_t bit;
  EntryLook look;
};

// The entry colours, tested in order; an entry with none of these bits is bright white.
constexpr std::array<LookRule, 6> kLookRules = {{
    {kMarkBit, {3, '*', 7}},  // marked: cyan name, white rest
    {0x10, {6, '\\', 6}},     // directory: yellow
    {0x08, {4, ' ', 4}},      // volume label: red
    {0x04, {5, ' ', 15}},     // system: magenta name
    {0x01, {2, ' ', 15}},     // read-only: green name
    {0x02, {1, ' ', 15}},     // hidden: blue name
}};
constexpr EntryLook kPlainLook = {15, ' ', 15};

// Writes one formatted column into the row's remaining columns.
void put_column(Console& con, const char* text, int& left) {
  left -= put_text(con, std::string_view(text, std::strlen(text)), left);
}

// A size in kB in six digits and its unit: 1,000,000 kB and more in MB, then in GB, as the
// header text of a measured directory gives it, so that the column keeps its 8 columns.
void format_kb(char (&text)[24], unsigned long kb) {
  constexpr unsigned long kLargest = 999'999;
  const char* unit = "kMG";
  while (kb > kLargest && unit[1] != '\0') {
    kb /= 1000;
    ++unit;
  }
  std::snprintf(text, sizeof text, "%6lu%c ", kb, *unit);
}

void put_size_column(Console& con, const FileEntry& entry, int& left) {
  const unsigned long size = entry.size;
  char text[24];
  if ((entry.attr & 0x10) && size == 0) {
    std::snprintf(text, sizeof text, " <DIR>  ");
  } else if (entry.attr & 0x10) {
    format_kb(text, size);  // a recorded size, already in kB
  } else if (entry.attr & 0x08) {
    std::snprintf(text, sizeof text, "<LABEL> ");
  } else if (size <= 9'999'999) {
    std::snprintf(text, sizeof text, "%7lu ", size);
  } else {
    format_kb(text, size / 1000);
  }
  put_column(con, text, left);
}

void put_date_column(Console& con, std::uint16_t date, int& left) {
  // The top seven bits count years from 1980: 25 gives 105 % 100 = 5, shown as " 5" for 2005.
  const unsigned year = ((date >> 9) + 80u) % 100u;
  char text[24];
  std::snprintf(text, sizeof text, "%2u-%2u-%2u ", year, (date >> 5) & 0x0Fu, date & 0x1Fu);
  put_column(con, text, left);
}

void put_time_column(Console& con, std::uint16_t time, int& left) {
  char text[24];
  // Seconds are stored in units of two, so a stored 29 shows as 58.
  std::snprintf(text, sizeof text, "%2u:%2u:%2u ", static_cast<unsigned>(time >> 11),
                (time >> 5) & 0x3Fu, (time & 0x1Fu) * 2u);
  put_column(con, text, left);
}

}  // namespace

EntryLook entry_look(std::uint8_t attr, bool on_cursor) {
  EntryLook look = kPlainLook;
  for (const LookRule& rule : kLookRules) {
    if (attr & rule.bit) {
      look = rule.look;
      // The first match wins: a hidden system file (0x06) gets the system look, since that rule
      // stands before the hidden one.
      break;
    }
  }
  if (on_cursor) {
    look.name_attribute |= kAttrUnderline;
    look.rest_attribute |= kAttrUnderline;
  }
  return look;
}

int put_entry_row(Console& con, const FileEntry& entry, bool on_cursor,
                  const DisplayOptions& options, int max_columns) {
  const EntryLook look = entry_look(entry.attr, on_cursor);
  int left = max_columns;
  con.set_attribute(look.name_attribute);
  const std::string_view name(entry.display_name,
                              strnlen(entry.display_name, sizeof entry.display_name - 1));
  const int name_columns = std::min(kNameColumns - 1, left);
  put_padded(con, name, name_columns);
  left -= name_columns;
  left -= put_text(con, std::string_view(&look.marker, 1), left);
  con.set_attribute(look.rest_attribute);
  if (options.size_column) put_size_column(con, entry, left);
  if (options.date_columns != DateColumns::none) put_date_column(con, entry.date, left);
  if (options.date_columns == DateColumns::date_and_time) put_time_column(con, entry.time, left);
  return max_columns - left;
}

}  // namespace qx
