/*
 * Keeps the scan's place as one index, stored unchecked and wrapped on advancing.
 */
#include "headers/header_scan.hpp"

#include <cstdint>

namespace qx {

void restart_header_scan(Qx& qx, int index) {
  qx.header_scan_index = static_cast<std::int16_t>(index);
}

void advance_header_scan(Qx& qx) {
  // With no entries, index 0 becomes 1, and 1 >= 0 resets it.
  if (++qx.header_scan_index >= qx.pane[qx.current_pane].entry_count) qx.header_scan_index = 0;
}

}  // namespace qx
