/*
 * Parses option letters into qx.display and derives the column widths from it. The two steps are
 * separate, so compute_widths must run after the options change.
 */
#include "core/display_options.hpp"

#include <cstring>

#include "core/qx.hpp"
#include "text/sjis.hpp"

namespace qx {

void set_display_options(Qx& qx, char* letters) {
  if (letters == nullptr) return;
  qx.display = DisplayOptions{};
  sjis::upper_case(letters);
  for (const char* p = letters; *p != '\0'; ++p) {
    // The second byte can equal a letter: in 0x83 0x41 the 0x41 would otherwise switch on A.
    if (sjis::is_lead_byte(*p)) {  // a double-byte character is no option letter
      if (p[1] == '\0') break;
      ++p;
      continue;
    }
    switch (*p) {
      case 'U':
        qx.display.two_pane = true;
        break;
      case 'S':
        qx.display.size_column = true;
        break;
      case 'D':
        qx.display.date_columns = DateColumns::date;
        break;
      case 'T':
        qx.display.date_columns = DateColumns::date_and_time;
        break;
      case 'A':
        qx.display.attr_letters = true;
        break;
      default:
        break;
    }
  }
}

void compute_widths(Qx& qx) {
  const int s = qx.display.size_column ? 1 : 0;
  const int d = static_cast<int>(qx.display.date_columns);
  const int u = qx.display.two_pane ? 1 : 0;
  // With sizes, two panes and no date columns, 8 * 2 + 14 = 30 columns go here and 8 + 14 = 22
  // below.
  qx.header_width = static_cast<std::int16_t>(kWidestHeader - 8 * s * (u + 1) - 9 * d * (u + 1) - 14 * u);
  qx.other_column = static_cast<std::int16_t>(kNoOtherColumn - 8 * s * u - 9 * d * u - 14 * u);
}

}  // namespace qx
