// Runs its arguments as the lines of one command, as qx runs a command's lines, on the real
// terminal, then prepares the screen as key dispatch does, shows the last program's status and
// waits for a key: the end-to-end tests of programs started by qx read what they left on the
// user screen and the terminal modes they saw.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/startup.hpp"
#include "commands/command_lines.hpp"
#include "console/terminal/terminal_console.hpp"
#include "core/exits.hpp"
#include "core/qx.hpp"
#include "dos/host/host_clock.hpp"
#include "dos/host/table/host_table.hpp"

namespace {

void set_lines(qx::Qx& qx, int argc, char** argv) {
  qx::CommandBuffer& b = qx.com_buf;
  std::size_t at = 0;
  for (int i = 1; i < argc && at + std::strlen(argv[i]) + 2 < qx::kComBuf; ++i) {
    b.lines[static_cast<std::size_t>(b.line_count++)] = static_cast<std::int16_t>(at);
    std::string line;
    (void)qx.dos.process().converter().from_utf8(argv[i], line, "_");
    std::memcpy(&b.text[at], line.c_str(), line.size() + 1);
    at += line.size() + 1;
  }
  b.text[at] = '\0';
}

}  // namespace

int main(int argc, char** argv) {
  qx::dos::Dos dos = qx::dos::host_dos(qx::dos::process_environment());
  qx::dos::HostClock clock;
  std::string error;
  std::unique_ptr<qx::TerminalConsole> console = qx::TerminalConsole::open({}, &error);
  if (!console) {
    std::fprintf(stderr, "run_lines: %s\n", error.c_str());
    return 1;
  }
  auto qx = std::make_unique<qx::Qx>(dos, *console, clock);
  qx->break_was_on = dos.process().break_checking();
  dos.process().set_break_checking(false);
  int code = 0;
  try {
    qx::prepare_screen(*qx);
    set_lines(*qx, argc, argv);
    if (qx::run_command_lines(*qx) != qx::PostCommand::nothing) qx::prepare_screen(*qx);
    console->goto_xy(1, 25);
    console->print_formatted("done %i %s", int{qx->last_exit_status}, qx->last_program_name.data());
    (void)console->wait_key();
  } catch (const qx::ProgramEnd& end) {
    code = end.exit_code;
  }
  console->finish();
  return code;
}
