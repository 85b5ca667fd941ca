// Looking up the extension table.
#pragma once

#include <string_view>

#include "core/state.hpp"

namespace qx {

struct Qx;

// The rule for an extension (dot included, as a FileEntry holds it): the first rule in file
// order whose `ext` equals it, byte for byte; none past a rule of mode 99, which ends the table.
const ExtRule* find_ext_rule(const Qx& qx, std::string_view ext);

}  // namespace qx
