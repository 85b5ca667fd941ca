// The extension table reader on any bytes: it builds a table or ends with one of its errors.
#include <cstdint>
#include <cstring>

#include "config/ext_file.hpp"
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

}  // namespace
}  // namespace qx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qx;
  return fuzz::read_twice(data, size, read_ext_lines, fuzz::check_tables, msg::kFmtFatalError,
                          {msg::kErrExtOver, msg::kErrExtNoCommand});
}
