// A rule line of the extension table file, read with the pattern "%s\t%d\t%x\t%s\n" by the
// rules of formatted input: each TAB of the pattern takes any run of white space (none
// included), %s one word (a run of characters other than white space), %d an optional sign
// and decimal digits, %x an optional sign, an optional 0x and hexadecimal digits ("0x" with no
// digit after it reads as 0).
#pragma once

#include <cstdint>
#include <string_view>

namespace qx::config {

struct RuleFields {
  std::string_view ext;
  std::uint32_t mode = 0;  // the number modulo 2^32, so its low 8 bits are exact
  std::uint32_t skip = 0;
  std::string_view label;  // empty when missing
  bool complete = false;   // both numbers were read
};

// Reading stops at the first field that cannot be read: that field and the ones after it
// keep their defaults (0 and the empty label).
RuleFields scan_rule_line(std::string_view line);

}  // namespace qx::config
