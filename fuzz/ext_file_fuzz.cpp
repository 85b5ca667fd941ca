// The extension table reader on any bytes: it builds a table or ends with one of its errors.
#include <cstdint>
#include <cstring>

#include "config/ext_file.hpp"
#include "core/exits.hpp"
#include "core/messages.hpp"
#include "fuzz_support.hpp"

namespace qx::fuzz {
namespace {

void check_tables(const Qx& qx) {
  int end = 0;
  while (end < kExtRules && qx.ext_rules[end].mode != 99) ++end;
  require(end < kExtRules, "the end slot exists");
  for (const ExtRule& rule : qx.ext_rules) {
    require(std::memchr(rule.ext, '\0', sizeof rule.ext), "the extension ends");
    require(ends_inside(rule.label, qx.ext_text_area.data(), 1 + 233),
            "the label lies in the area");
  }
  require(std::memchr(qx.extract_command, '\0', kExtractCommand), "the command ends");
  require(static_cast<unsigned char>(qx.extract_command[0]) > 0x20, "the command names a program");
}

void check_error(const MemoryConsole& con) {
  std::string screen = screen_without_blanks(con);
  for (const char* text : {msg::kErrExtOver, msg::kErrExtNoCommand}) {
    if (screen.find(formatted_without_blanks(msg::kFmtFatalError, text)) != std::string::npos) {
      return;
    }
  }
  require(false, "the error shows one of the texts");
}

}  // namespace
}  // namespace qx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qx;
  fuzz::Run run;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Twice: the second read starts over on the tables the first one left.
  for (int pass = 0; pass < 2; ++pass) {
    config::MemoryLines lines(bytes);
    try {
      read_ext_lines(*run.qx, lines);
    } catch (const ProgramEnd& end) {
      fuzz::require(end.exit_code == kExitError, "exit code 1");
      fuzz::check_error(run.con);
      return 0;
    }
    fuzz::check_tables(*run.qx);
  }
  return 0;
}
