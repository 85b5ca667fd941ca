// Writing expanded lines into the command buffer: each byte with its mark in the side map, the
// line's NUL kept after it, and the buffer's capacity and line limit enforced as they fill.
#pragma once

#include <cstddef>
#include <string_view>

namespace qx {

struct Qx;

class ComBufWriter {
 public:
  explicit ComBufWriter(Qx& qx);

  // A new line at the write position (empty, its NUL written).
  void begin_line();
  // Appends to the current line. A line whose NUL would pass the buffer's capacity ends the
  // program with "COM_BUF over".
  void put(char c, bool inserted);
  void put(std::string_view text, bool inserted);

  // The current line: its text (NUL-terminated) and its marks.
  char* line() const;
  bool* marks() const;
  std::size_t line_length() const { return position_ - line_start_; }

  // "COM_BUF over" when the lines written so far, the current one with its NUL, take more
  // than the buffer's capacity.
  void check_capacity();
  // The current line is emptied and written again from its start.
  void rewrite_line();
  // Moves the write position past the current line's NUL without counting the line.
  void skip_line();
  // Counts the current line as a line of the command and moves past its NUL. The 265th line
  // ends the program with "COM_MAX over".
  void count_line();
  // The list's final NUL.
  void finish();

 private:
  Qx& qx_;
  std::size_t line_start_ = 0;
  std::size_t position_ = 0;  // of the current line's NUL
};

}  // namespace qx
