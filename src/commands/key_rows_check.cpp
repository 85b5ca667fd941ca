#include "commands/key_rows_check.hpp"

#include <cstdio>
#include <string>

#include "commands/expand_text.hpp"
#include "commands/internal.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

bool is_lower_letter(char c) { return c >= 'a' && c <= 'z'; }

// The command code of a row that is an internal command line as it stands, or none ("" ):
// a row whose first two bytes hold a macro or a variable is only known when expanded.
std::string internal_code(const char* text) {
  if (!is_lower_letter(text[0])) return {};
  const char second = text[1];
  if (second == '$' || second == '%') return {};
  std::string code(1, text[0]);
  if (static_cast<unsigned char>(second) > 0x20) code += second;
  return code;
}

}  // namespace

bool has_lone_percent(const char* text) {
  const char* p = text;
  while (*p != '\0') {
    const char c = *p++;
    if (c == '$') {
      if (*p == '\0') return false;
      const char letter = *p++;
      if (is_date_macro_lead(letter) && *p != '\0') ++p;
    } else if (c == '%') {
      if (*p == '%') {
        ++p;
        continue;
      }
      while (*p != '%') {
        if (static_cast<unsigned char>(*p) <= 0x20) return true;
        ++p;
      }
      ++p;
    }
  }
  return false;
}

void check_key_rows(Qx& qx) {
  for (const KeyBinding& row : qx.bindings) {
    if (row.code == kEndRow) break;
    const char* text = row.command_text != nullptr ? row.command_text : "";
    if (text[0] == ';') continue;  // a comment row
    if (has_lone_percent(text)) qx.config_problems.add(qx.key_file, row.line, msg::kReasonPercentAlone);
    const std::string code = internal_code(text);
    if (!code.empty() && !is_internal_command(code.c_str())) {
      char reason[64];
      std::snprintf(reason, sizeof reason, msg::kFmtReasonUnknownCommand, code.c_str());
      qx.config_problems.add(qx.key_file, row.line, reason);
    }
  }
}

}  // namespace qx
