/*
 * Walks the lines of com_buf by stored offset, echoing each whole before cutting it in place, and
 * lets the inserted map decide whether its first byte counts as syntax.
 */
#include "commands/command_lines.hpp"

#include <cstring>
#include <functional>

#include "commands/external.hpp"
#include "commands/hand_off.hpp"
#include "commands/internal.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

LineResult run_line(Qx& qx, int n) {
  char* line = command_line(qx, n);
  qx.con.put_string("\r\n");
  qx.con.put_string(line);
  cut_comment(qx, line);
  if (line[0] == '!' && written_by_user(qx, line)) {
    hand_off_to_batch(qx, n);
    return Flow::drop_rest;
  }
  if (line[0] >= 'a' && line[0] <= 'z' && written_by_user(qx, line)) return run_internal(qx, line);
  // A line that was only a comment is empty by now and also lands here.
  return run_external(qx, line);
}

}  // namespace

bool written_by_user(const Qx& qx, const char* at) {
  const char* const begin = qx.com_buf.text.data();
  // std::less orders pointers into unrelated arrays too, where a plain < has no specified result.
  const std::less<const char*> before;
  if (before(at, begin) || !before(at, begin + qx.com_buf.text.size())) return true;
  return !qx.com_buf.inserted[static_cast<std::size_t>(at - begin)];
}

void cut_comment(const Qx& qx, char* line) {
  // Steps one byte, so an inserted ";" followed by a typed ";;" is still cut, at the second ";".
  for (char* p = line; (p = std::strstr(p, ";;")) != nullptr; ++p) {
    if (written_by_user(qx, p) && written_by_user(qx, p + 1)) {
      *p = '\0';
      return;
    }
  }
}

char* command_line(Qx& qx, int n) {
  return &qx.com_buf.text[static_cast<std::size_t>(qx.com_buf.lines[static_cast<std::size_t>(n)])];
}

PostCommand run_command_lines(Qx& qx) {
  qx.replace_rest = false;
  qx.cd_failed = false;
  PostCommand request = PostCommand::nothing;
  for (int n = 0; n < qx.com_buf.line_count; ++n) {
    const LineResult result = run_line(qx, n);
    // A line that requests nothing leaves an earlier request standing.
    if (result.request != PostCommand::nothing) request = result.request;
    if (result.flow == Flow::drop_rest) break;
  }
  return request;
}

}  // namespace qx
