/*
 * Serves lines from memory by shrinking a view from the front.
 */
#include "config/line_source.hpp"

#include <algorithm>
#include <cstring>

namespace qx::config {

bool MemoryLines::read_line(char* buffer, std::size_t size) {
  // With `size` 1 no byte could be taken and a reading loop would never end.
  if (bytes_.empty() || size < 2) return false;
  std::size_t n = std::min(bytes_.size(), size - 1);
  if (std::size_t newline = bytes_.substr(0, n).find('\n'); newline != std::string_view::npos) {
    n = newline + 1;
  }
  std::memcpy(buffer, bytes_.data(), n);
  buffer[n] = '\0';
  bytes_.remove_prefix(n);
  return true;
}

}  // namespace qx::config
