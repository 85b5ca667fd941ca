/*
 * Rebuilds Shift-JIS bytes from the console's cells and converts them to UTF-8, so that tests can
 * compare text. Whole-screen searches go through row_trimmed, so blanks at a row's end take no
 * part in a match.
 */
#include "support/screen_text.hpp"

#include "text/host/iconv_converter.hpp"

namespace qx::test {

std::string utf8_of(const std::string& sjis) {
  cp932::IconvConverter converter;
  return converter.to_utf8(sjis, "?");
}

std::string sjis_of(std::string_view utf8) {
  cp932::IconvConverter converter;
  std::string out;
  (void)converter.from_utf8(utf8, out, "?");  // the tests' texts all fit
  return out;
}

std::string row_text(const MemoryConsole& con, int row, int first, int count) {
  std::string bytes;
  for (int column = first; column < first + count && column <= kScreenColumns; ++column) {
    const Cell& cell = con.cell(column, row);
    if (cell.kind == CellKind::wide_right) continue;
    // The left half holds both bytes of its character: 0x8ABF gives 8A here and BF below, and the
    // right half adds nothing.
    if (cell.kind == CellKind::wide_left) bytes.push_back(static_cast<char>(cell.code >> 8));
    bytes.push_back(static_cast<char>(cell.code & 0xFF));
  }
  return utf8_of(bytes);
}

std::string row_trimmed(const MemoryConsole& con, int row) {
  std::string text = row_text(con, row);
  // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string screen_text(const MemoryConsole& con) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) out += "\n" + row_trimmed(con, row);
  return out;
}

bool screen_contains(const MemoryConsole& con, std::string_view utf8) {
  return screen_text(con).find(utf8) != std::string::npos;
}

bool screen_has_row(const MemoryConsole& con, std::string_view utf8) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row_trimmed(con, row) == utf8) return true;
  }
  return false;
}

}  // namespace qx::test
