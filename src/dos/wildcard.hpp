// DOS wildcard patterns, matched as DOS matches them: both pattern and name are laid out as an
// 8-byte base and a 3-byte extension padded with blanks; '*' fills the rest of its part with
// '?', and '?' matches any byte, a blank padding included ("one character or none at the end").
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dos/drive.hpp"

namespace qx::dos {

// The attribute bits that a search finds only when its mask names them.
inline constexpr std::uint8_t kSearchBits = kHidden | kSystem | kDirectory;

// Whether a search with the attribute mask `mask` finds an entry with the attributes `attr`:
// hidden and system entries and directories only when the mask names them.
constexpr bool mask_admits(std::uint8_t attr, std::uint8_t mask) {
  return (attr & kSearchBits & ~mask) == 0;
}

class Wildcard {
 public:
  // `pattern` is upper-cased already.
  explicit Wildcard(std::string_view pattern);
  bool matches(std::string_view name) const;

 private:
  std::array<char, 11> fcb_{};
};

// True when the text holds '*' or '?' (neither can be a Shift-JIS trail byte).
bool has_wildcards(std::string_view text);

}  // namespace qx::dos
