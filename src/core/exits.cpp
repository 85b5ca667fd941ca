/*
 * All endings meet in end_program, which puts the console settings back, writes the farewell and
 * throws ProgramEnd. The error endings first store their text in qx.end_text and print it from the
 * bottom row.
 */
#include "core/exits.hpp"

#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"

namespace qx {

void end_program(Qx& qx, int exit_code) {
  if (qx.break_was_on) qx.dos.process().set_break_checking(true);
  if (qx.key_line_was_shown) qx.con.show_function_key_line();
  qx.con.set_cursor_shape(1);
  qx.con.put_string(msg::kFarewell);
  qx.con.flush();
  // Nothing after a call to an ending runs; output must be flushed before this throw.
  throw ProgramEnd{exit_code};
}

void normal_exit(Qx& qx) { end_program(qx, kExitNormal); }

void fatal_error(Qx& qx, const char* text) {
  qx.end_text = text;
  // The full window makes row 25 the bottom of the screen, whatever window was set before.
  qx.con.set_window(1, 1, 80, 25);
  qx.con.goto_xy(1, 25);
  qx.con.print_formatted(msg::kFmtFatalError, text);
  end_program(qx, kExitError);
}

void key_file_error(Qx& qx, int line_number, std::string_view line, const char* reason) {
  qx.config_problems.add(qx.key_file, line_number, reason);
  qx.end_text = config_problem_text({qx.key_file, line_number, reason});
  qx.con.set_window(1, 1, 80, 25);
  qx.con.goto_xy(1, 25);
  if (!qx.key_file.empty())
    qx.con.print_formatted(msg::kFmtConfigWhere, qx.key_file.c_str(), line_number);
  qx.con.put_string(line);
  qx.con.print_formatted(msg::kFmtKeyFileError, reason);
  end_program(qx, kExitError);
}

}  // namespace qx
