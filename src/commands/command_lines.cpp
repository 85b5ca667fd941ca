#include "commands/command_lines.hpp"

#include <cstring>

#include "commands/external.hpp"
#include "commands/hand_off.hpp"
#include "commands/internal.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

void cut_comment(char* line) {
  if (char* comment = std::strstr(line, ";;"); comment != nullptr) *comment = '\0';
}

Flow run_line(Qx& qx, int n) {
  char* line = command_line(qx, n);
  qx.con.put_string("\r\n");
  qx.con.put_string(line);
  cut_comment(line);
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

void run_command_lines(Qx& qx) {
  for (int n = 0; n < qx.com_buf.line_count; ++n) {
    if (run_line(qx, n) == Flow::drop_rest) return;
  }
}

}  // namespace qx
