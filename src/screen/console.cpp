/*
 * Formats printf-style text into a 1024-byte stack buffer and hands the result to put_string.
 */
#include "screen/console.hpp"

#include <cstdarg>
#include <cstdio>

namespace qx {

void Console::print_formatted(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the uncut length, so 1024 or more means only 1023 bytes were kept.
  std::size_t length = static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n)
                                                                    : sizeof buffer - 1;
  put_string(std::string_view(buffer, length));
}

}  // namespace qx
