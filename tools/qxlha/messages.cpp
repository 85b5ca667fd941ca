#include "messages.hpp"

#include <cstdarg>
#include <cstdio>

#include "text/utf8.hpp"

namespace qxlha {
namespace {

// The length of a valid UTF-8 character at the start of `text`, 0 when there is none.
std::size_t valid_character(std::string_view text) {
  std::size_t n = qx::utf8::sequence_length(static_cast<unsigned char>(text[0]));
  if (n == 0 || n > text.size() || qx::utf8::decode(text.substr(0, n)) < 0) return 0;
  return n;
}

bool is_control(std::string_view character) {
  auto first = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) return first < 0x20 || first == 0x7F;
  // U+0080-U+009F, the C1 controls: C2 80 to C2 9F.
  return first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

}  // namespace

void report(const char* format, ...) {
  std::fputs("qxlha: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

std::string printable(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    std::size_t n = valid_character(text);
    if (n == 0 || is_control(text.substr(0, n))) {
      out.push_back('?');
      n = n == 0 ? 1 : n;
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

}  // namespace qxlha
