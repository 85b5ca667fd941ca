// The idle header scan: which entry of the current pane's list gets its header next. The scan
// goes round the list one entry per idle pass; whatever gives the list new entries, or wants one
// entry's header first, restarts it here, the one writer of the scan's place.
#pragma once

#include "core/qx.hpp"

namespace qx {

// The scan goes on from entry `index` (the first when it is past the list).
void restart_header_scan(Qx& qx, int index);

// The scan's next entry after an idle pass, round to the first after the last.
void advance_header_scan(Qx& qx);

}  // namespace qx
