// The key definition reader on any bytes: it builds a table or ends with one of its reasons.
#include <cstdint>
#include <cstring>

#include "config/key_file.hpp"
#include "core/exits.hpp"
#include "core/messages.hpp"
#include "fuzz_support.hpp"

namespace qx::fuzz {
namespace {

void check_tables(const Qx& qx) {
  int end = 0;
  while (end < kBindingRows && qx.bindings[end].code != kEndRow) ++end;
  require(end < kBindingRows, "the end row exists");
  for (int i = 0; i < end; ++i) {
    const KeyBinding& row = qx.bindings[i];
    require(row.code >= 0 || row.code == kContinuationRow, "a key code or a continuation");
    require(std::memchr(row.condition, '\0', sizeof row.condition), "the condition ends");
    require(ends_inside(row.command_text, qx.binding_text_area.data(), kBindingTextArea - 1),
            "the command lies in the text area");
  }
  for (const auto& help : qx.key_help_rows) {
    std::size_t n = std::strlen(help.data());
    require(n == 0 || n == 80, "a help row is empty or 80 columns");
  }
}

void check_error(const MemoryConsole& con) {
  std::string screen = screen_without_blanks(con);
  for (const char* reason : {msg::kReasonKey, msg::kReasonExtension, msg::kReasonExtensionLong,
                             msg::kReasonNoCommand, msg::kReasonOverflow}) {
    if (screen.find(formatted_without_blanks(msg::kFmtKeyFileError, reason)) != std::string::npos) {
      return;
    }
  }
  require(false, "the error shows one of the reasons");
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
      read_key_lines(*run.qx, lines);
    } catch (const ProgramEnd& end) {
      fuzz::require(end.exit_code == kExitError, "exit code 1");
      fuzz::check_error(run.con);
      return 0;
    }
    fuzz::check_tables(*run.qx);
  }
  return 0;
}
