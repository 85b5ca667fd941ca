// The header being built: at most 67 bytes, plus one double-byte character that may overshoot
// the limit and is taken back when the header is finished.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/state.hpp"

namespace qx {

inline constexpr std::size_t kHeaderLimit = kHeaderText - 1;  // 67

struct HeaderBuffer {
  std::array<char, kHeaderLimit + 2> bytes{};
  std::size_t length = 0;

  bool full() const { return length >= kHeaderLimit; }
  // Appends while room is left; the two bytes of a double-byte character go in together.
  void append(char c);
  void append(char lead, char trail);
  // Appends a label, cut Shift-JIS-safely to `max_bytes` (and the header's room); a control
  // byte in it becomes '_'.
  void append_label(std::string_view label, std::size_t max_bytes);
  // The finishing step: an empty header becomes one blank; a double-byte character that went
  // past 67 bytes is taken back.
  void finish();
  std::string_view text() const { return {bytes.data(), length}; }
};

// Stores a text of at most 67 bytes, NUL-terminated, as a header.
void store_header(HeaderText& target, std::string_view text);

}  // namespace qx
