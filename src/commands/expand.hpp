// The expansion of a key's command into the lines of the command buffer.
#pragma once

namespace qx {

struct Qx;

enum class Expansion {
  completed,
  abandoned,  // nothing of the command may run
  cancelled,  // abandoned by the user, who cancelled an edit: the screen is made ready again
};

// Expands the rows of the command that starts at row `first_row` of `bindings` (that row and the
// continuation rows after it whose condition is a TAB) into `com_buf`: comment rows skipped,
// "$I" edited before and "$i" after expansion, "$M" lines repeated for the marked entries.
// Cancelled when the user cancels an edit; abandoned when a macro is refused or a line would
// not fit a working buffer ("ｺﾏﾝﾄﾞ行が長過ぎます"). Ends the program with
// "COM_BUF over", "COM_MAX over" or "% が無い".
[[nodiscard]] Expansion expand_command(Qx& qx, int first_row);

}  // namespace qx
