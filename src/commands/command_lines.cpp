/*
 * Runs the expanded lines in com_buf one after another. Each is echoed whole before its comment is
 * cut in place, then its first byte selects how it runs; a Flow::drop_rest result ends the loop
 * early.
 */
#include "commands/command_lines.hpp"

#include <cstring>

#include "commands/external.hpp"
#include "commands/hand_off.hpp"
#include "commands/internal.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

Flow run_line(Qx& qx, int n) {
  char* line = command_line(qx, n);
  qx.con.put_string("\r\n");
  qx.con.put_string(line);
  cut_comment(qx, line);
  if (line[0] == '!') {
    hand_off_to_batch(qx, n);
    return Flow::drop_rest;
  }
  if (line[0] >= 'a' && line[0] <= 'z') return run_internal(qx, line);
  return run_external(qx, line);
}

}  // namespace

char* command_line(Qx& qx, int n) {
  return &qx.com_buf.text[static_cast<std::size_t>(qx.com_buf.lines[static_cast<std::size_t>(n)])];
}

void cut_comment(Qx& qx, char* line) {
  // Text and marks share their indexes, so the line's offset finds its marks. One inserted
  // semicolon is enough to keep a pair from being a comment.
  const bool* inserted =
      &qx.com_buf.inserted[static_cast<std::size_t>(line - qx.com_buf.text.data())];
  for (std::size_t i = 0; line[i] != '\0'; ++i) {
    if (line[i] == ';' && line[i + 1] == ';' && !inserted[i] && !inserted[i + 1]) {
      line[i] = '\0';
      return;
    }
  }
}

void run_command_lines(Qx& qx) {
  for (int n = 0; n < qx.com_buf.line_count; ++n) {
    if (run_line(qx, n) == Flow::drop_rest) return;
  }
}

}  // namespace qx
