// The key definition reader on any bytes: it builds a table or ends with one of its reasons.
#include <cstdint>
#include <cstring>

#include "config/key_file.hpp"
#include "core/messages.hpp"
#include "fuzz_support.hpp"

namespace qx::fuzz {
namespace {

// Checks the rows ahead of the end row only, since key lookup in dispatch stops at that row and
// never reads what lies behind it.
void check_tables(const Qx& qx) {
  int end = 0;
  while (end < kBindingRows && qx.bindings[end].code != kEndRow) ++end;
  require(end < kBindingRows, "the end row exists");
  for (int i = 0; i < end; ++i) {
    const KeyBinding& row = qx.bindings[i];
    require(row.code >= 0 || row.code == kContinuationRow, "a key code or a continuation");
    // Dispatch compares conditions with strcmp, which would run past the array if no NUL lay
    // inside it.
    require(std::memchr(row.condition, '\0', sizeof row.condition), "the condition ends");
    require(ends_inside(row.command_text, qx.binding_text_area.data(), kBindingTextArea - 1),
            "the command lies in the text area");
  }
  for (const auto& help : qx.key_help_rows) {
    std::size_t n = std::strlen(help.data());
    require(n == 0 || n == 80, "a help row is empty or 80 columns");
  }
}

}  // namespace
}  // namespace qx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qx;
  // The list holds the reasons the reader may give for refusing its input, so a reason added to
  // read_key_lines belongs here too.
  return fuzz::read_twice(data, size, read_key_lines, fuzz::check_tables, msg::kFmtKeyFileError,
                          {msg::kReasonKey, msg::kReasonExtension, msg::kReasonExtensionLong,
                           msg::kReasonNoCommand, msg::kReasonOverflow});
}
