// qx: builds the real services (the DOS services on this host, its clock, the terminal), runs
// the program and maps its end to the exit code.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/check_config.hpp"
#include "app/program_options.hpp"
#include "app/run.hpp"
#include "console/memory_console.hpp"
#include "console/terminal/terminal_console.hpp"
#include "console/terminal/terminal_signals.hpp"
#include "core/qx.hpp"
#include "dos/host/process/captured_program.hpp"
#include "dos/host/copy_temps.hpp"
#include "dos/host/host_clock.hpp"
#include "dos/host/table/host_table.hpp"
#include "dos/host/image/image_copies.hpp"
#include "dos/host/image/partition_listing.hpp"
#include "text/host/iconv_converter.hpp"
#include "text/host/japanese_detector.hpp"
#include "text/cp932.hpp"
#include "text/host/magic_describer.hpp"

namespace {

// The command-line words in Shift-JIS, as the program reads them.
std::vector<std::string> command_words(qx::cp932::Converter& conv, int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string word;
    // A character Shift-JIS cannot hold becomes "_", as in names.
    (void)conv.from_utf8(argv[i], word, "_");
    words.push_back(std::move(word));
  }
  return words;
}

// Run by a signal that ends qx (async-signal-safe).
void on_end() {
  qx::dos::host::remove_copy_temps_now();
  qx::dos::host::remove_program_copies_now();
  qx::dos::host::end_captured_program();
}

// Runs qx on the terminal; the console is restored on every way out.
int run_on_terminal(qx::dos::Dos& dos, int argc, char** argv) {
  qx::dos::HostClock clock;
  std::string error;
  std::unique_ptr<qx::TerminalConsole> console =
      qx::TerminalConsole::open({}, &error, &dos.process().converter());
  if (!console) {
    std::fprintf(stderr, "qx: %s\n", error.c_str());
    return 1;
  }
  // A signal that ends qx removes the temporary file of a copy cut short and ends the
  // extraction program it waits for too.
  qx::terminal::set_end_hook(on_end);
  try {
    qx::kinds::MagicDescriber kinds;  // its database is loaded at the first binary file
    auto qx = std::make_unique<qx::Qx>(dos, *console, clock);
    qx->kinds = &kinds;
    qx::encodings::JapaneseDetector encodings;  // loaded at the first text that needs it
    qx->encodings = &encodings;
    const int exit_code = qx::run_qx(*qx, command_words(dos.process().converter(), argc, argv));
    console->finish();
    return exit_code;
  } catch (const std::exception& e) {
    console->finish();
    std::fprintf(stderr, "qx: %s\n", e.what());
    return 1;
  }
}

// A path as it may be shown: control bytes become '?'.
std::string shown(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return out;
}

// qx --partitions IMAGE...: the partitions of each image, on standard output; no terminal.
int list_partitions(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("qx: --partitions needs the path of an image file\n", stderr);
    return 2;
  }
  qx::cp932::IconvConverter conv;
  int code = 0;
  for (int i = 2; i < argc; ++i) {
    std::string out, error;
    if (!qx::dos::host::list_partitions(argv[i], conv, out, error)) {
      std::fprintf(stderr, "qx: %s: %s\n", shown(argv[i]).c_str(), error.c_str());
      code = 1;
      continue;
    }
    if (argc > 3) std::printf("%s:\n", shown(argv[i]).c_str());
    std::fputs(out.c_str(), stdout);
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? code : 1;
}

// qx --check-config: the configuration files as qx would read them, on standard output in
// UTF-8; no terminal. Exit code 1 when they hold anything qx cannot take.
int check_config_files() {
  qx::dos::Dos dos = qx::dos::host_dos(qx::dos::process_environment());
  qx::MemoryConsole console;  // what the readers write goes nowhere: the problems are kept
  qx::dos::HostClock clock;
  auto qx = std::make_unique<qx::Qx>(dos, console, clock);
  const qx::ConfigCheck check = qx::check_config(*qx);
  for (const std::string& line : check.lines) {
    std::printf("%s\n", shown(dos.process().converter().to_utf8(line, "?")).c_str());
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 1;
  return check.problems ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --partitions looks at image files only: no terminal, no drive table.
  if (argc >= 2 && std::string_view(argv[1]) == "--partitions") return list_partitions(argc, argv);
  // --help and --version answer before the terminal or the drives are looked at.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (std::optional<qx::ProgramAnswer> answer = qx::answer_program_option(args)) {
    std::fputs(answer->out.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? answer->exit_code : 1;
  }
  if (argc >= 2 && std::string_view(argv[1]) == "--check-config") {
    try {
      return check_config_files();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "qx: %s\n", e.what());
      return 1;
    }
  }
  // An option qx does not have is said before anything starts, with the usage line.
  if (std::optional<std::string> bad = qx::bad_option_text(args)) {
    std::fputs(bad->c_str(), stderr);
    return 2;
  }
  try {
    // The DOS services first: Ctrl-Break checking is read from the terminal's original modes.
    qx::dos::Dos dos = qx::dos::host_dos(qx::dos::process_environment());
    return run_on_terminal(dos, argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qx: %s\n", e.what());
    return 1;
  }
}
