// The display options (/O letters and the option commands) and the column widths they give.
#pragma once

namespace qx {

struct Qx;

// With no letters (nullptr) nothing changes; otherwise every option is switched off, the
// letters are upper-cased in place and U, S, D, T, A switch theirs on (of D and T the later
// counts). The widths are not recomputed.
void set_display_options(Qx& qx, char* letters);

// header_width and other_column from the size, date and two-pane options.
void compute_widths(Qx& qx);

}  // namespace qx
