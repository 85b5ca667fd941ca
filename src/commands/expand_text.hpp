// The expansion of one command text into the current line of the command buffer: the "$"
// macros, "%NAME%" values and "%%".
#pragma once

#include "commands/com_buf_writer.hpp"

namespace qx {

struct Qx;

inline constexpr char kEditMarker = 0x01;         // where "$i" stood
inline constexpr char kMarkedFilesMarker = 0x02;  // where "$M" stood

// What the macros of one line asked for.
struct LineFlags {
  bool edit = false;          // "$i"
  bool marked_files = false;  // "$M"
  bool private_copy = false;  // "$F"
};

enum class TextResult {
  done,
  refused,   // a macro that cannot be written here: nothing of the command runs
  too_long,  // an environment variable's name beyond the line buffer
  lone_percent,  // a "%" that no "%" closes: nothing of the command runs
};

// Expands `text` into the current line of `out`. Every byte a macro or a variable's value
// writes is marked as inserted; the markers and the bytes of the text are not.
[[nodiscard]] TextResult expand_text(Qx& qx, ComBufWriter& out, const char* text, LineFlags& flags);

// Writes the macro "$" `letter` (one of the macro table). False when it is refused.
[[nodiscard]] bool write_macro(Qx& qx, ComBufWriter& out, char letter, LineFlags& flags);

// The three date macros: "$" and a Shift-JIS character whose lead byte is one of these.
bool is_date_macro_lead(char lead);
// Writes the date macro of the character (lead, trail); any other character writes nothing.
void write_date_macro(Qx& qx, ComBufWriter& out, char lead, char trail);

}  // namespace qx
