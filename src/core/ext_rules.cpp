/*
 * Scans the extension table linearly for a match.
 */
#include "core/ext_rules.hpp"

#include <cstring>

#include "core/qx.hpp"

namespace qx {

const ExtRule* find_ext_rule(const Qx& qx, std::string_view ext) {
  for (const ExtRule& rule : qx.ext_rules) {
    if (rule.mode == kEndMode) return nullptr;
    // strnlen stops at the array's size if no terminator is found.
    if (ext == std::string_view(rule.ext, strnlen(rule.ext, sizeof rule.ext))) return &rule;
  }
  return nullptr;
}

}  // namespace qx
