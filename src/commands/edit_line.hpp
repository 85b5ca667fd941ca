// The line editor of the commands: the user changes a command line before it runs.
#pragma once

#include <array>
#include <cstddef>

namespace qx {

struct Qx;

inline constexpr std::size_t kLineBuffer = 256;  // 255 bytes and the NUL

// A line being edited, and beside each byte whether the expansion inserted it (the marks move
// with the bytes; a typed byte is the user's own).
struct LineBuffer {
  std::array<char, kLineBuffer> text{};
  std::array<bool, kLineBuffer> inserted{};
};

// Edits `line` in the current output window (row 2 of it), the cursor at byte `position`:
// RETURN accepts, ESC writes "\r\nCancel" and cancels (so does the command it edits for); DEL,
// BS, INS (insert and overwrite mode) and the cursor keys edit; Home and CTRL+A go to the
// start, End and CTRL+E to the end, CTRL+U erases to the start, CTRL+K to the end, CTRL+W the
// word before the cursor, CTRL with a cursor key moves by words (a word: characters other than
// blanks, "\" and "/"); ASCII, half-width katakana and double-byte characters (a lead-byte
// text key followed by its trail-byte key) are typed. A double-byte character is one character
// of two bytes: no key splits it. The slot of the marked files (byte 0x02) shows as a "*" in
// reverse cyan. A character with no Shift-JIS form is refused with a notice on the row
// below. The text never grows beyond 255 bytes; the position stays at 78 or below. True when
// accepted, false when cancelled.
[[nodiscard]] bool edit_line(Qx& qx, LineBuffer& line, int position);

}  // namespace qx
