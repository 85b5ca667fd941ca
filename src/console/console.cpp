#include "console/console.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "text/sjis.hpp"

namespace qx {

void Console::print_formatted(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  // Output cut at the buffer's end never ends in half a double-byte character.
  std::string_view text(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1));
  put_string(text.substr(0, sjis::cut_length(text, text.size())));
}

}  // namespace qx
