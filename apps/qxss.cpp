// qxss: builds the terminal console and the host clock, runs the screen saver on the user
// screen until a key, and gives the terminal back. A signal (SIGINT, SIGTERM, SIGHUP) gives it
// back too, through the terminal's handlers.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "console/terminal/terminal_console.hpp"
#include "dos/host/host_clock.hpp"
#include "saver/saver.hpp"

int main() {
  qx::TerminalOptions options;
  options.query_keyboard_protocol = false;  // the saver never shows the program screen
  std::string error;
  std::unique_ptr<qx::TerminalConsole> console = qx::TerminalConsole::open(options, &error);
  if (!console) {
    std::fprintf(stderr, "qxss: %s\n", error.c_str());
    return 1;
  }
  qx::dos::HostClock clock;
  try {
    qx::saver::run_saver(*console, clock);
  } catch (const std::exception& e) {
    console->finish();
    std::fprintf(stderr, "qxss: %s\n", e.what());
    return 1;
  }
  console->finish();
  return 0;
}
