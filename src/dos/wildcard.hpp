// DOS wildcard patterns, matched as DOS matches them: both pattern and name are laid out as an
// 8-byte base and a 3-byte extension padded with blanks; '*' fills the rest of its part with
// '?', and '?' matches any byte, a blank padding included ("one character or none at the end").
#pragma once

#include <array>
#include <string_view>

namespace qx::dos {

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
