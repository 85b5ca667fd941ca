// qx: builds the real services (the DOS services on this host, its clock, the terminal), runs
// the program and maps its end to the exit code.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/qx.hpp"
#include "app/run.hpp"
#include "dos/host/host_clock.hpp"
#include "dos/host/host_dos.hpp"
#include "console/terminal/terminal_console.hpp"
#include "text/cp932.hpp"

namespace {

// The command-line words in Shift-JIS, as the program reads them.
std::vector<std::string> command_words(int argc, char** argv) {
  qx::cp932::Converter conv;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string word;
    conv.from_utf8(argv[i], word, "_");
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  // The DOS services first: Ctrl-Break checking is read from the terminal's original modes.
  qx::dos::HostDos dos(qx::dos::process_environment());
  qx::dos::HostClock clock;
  std::string error;
  std::unique_ptr<qx::TerminalConsole> console = qx::TerminalConsole::open({}, &error);
  if (!console) {
    std::fprintf(stderr, "qx: %s\n", error.c_str());
    return 1;
  }
  int exit_code = 1;
  try {
    auto qx = std::make_unique<qx::Qx>(dos, *console, clock);
    exit_code = qx::run_qx(*qx, command_words(argc, argv));
    console->finish();
  } catch (const std::exception& e) {
    console->finish();
    std::fprintf(stderr, "qx: %s\n", e.what());
    return 1;
  }
  return exit_code;
}
