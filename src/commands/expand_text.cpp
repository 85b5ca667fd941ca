#include "commands/expand_text.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "commands/edit_line.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"

namespace qx {
namespace {

// The name between two "%": every byte above 0x20, closed by "%". Advances `p` past the closing
// "%". A blank, a control character or the end of the text first: the "%" has no partner.
TextResult write_variable(Qx& qx, ComBufWriter& out, const char*& p) {
  const char* const name = p;
  while (*p != '%') {
    if (static_cast<unsigned char>(*p) <= 0x20) return TextResult::lone_percent;
    // The name is collected in the line buffer: a longer one would look up another variable.
    if (static_cast<std::size_t>(p - name) == kLineBuffer - 1) return TextResult::too_long;
    ++p;
  }
  const std::string_view variable(name, static_cast<std::size_t>(p - name));
  ++p;
  if (std::optional<std::string> value = qx.dos.process().get_env(variable)) {
    out.put(std::string_view(value->c_str()), true);
  } else {
    const std::string text(variable);
    qx.con.print_formatted(msg::kFmtEnvNotSet, text.c_str());
  }
  return TextResult::done;
}

}  // namespace

TextResult expand_text(Qx& qx, ComBufWriter& out, const char* text, LineFlags& flags) {
  const char* p = text;
  while (*p != '\0') {
    const char c = *p++;
    if (c == '$') {
      if (*p == '\0') {  // a "$" at the end of the text
        qx.con.put_string(msg::kMsgBadMacro);
        break;
      }
      const char letter = *p++;
      if (is_date_macro_lead(letter)) {
        if (*p == '\0') break;  // the character's second byte is missing: the text ends
        write_date_macro(qx, out, letter, *p++);
      } else if (!write_macro(qx, out, letter, flags)) {
        return TextResult::refused;
      }
    } else if (c == '%') {
      if (*p == '%') {
        out.put('%', false);
        ++p;
      } else if (TextResult r = write_variable(qx, out, p); r != TextResult::done) {
        return r;
      }
    } else {
      out.put(c, false);
    }
  }
  return TextResult::done;
}

}  // namespace qx
