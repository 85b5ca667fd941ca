#include "commands/edit_line.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "console/keyboard_layout.hpp"
#include "core/answer_key.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr int kMaxPosition = 78;  // screen column 79
constexpr int kMaxLength = static_cast<int>(kLineBuffer) - 1;

constexpr int kCursorHidden = 0;
constexpr int kCursorBlock = 1;
constexpr int kCursorUnderline = 2;

bool typable(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF); }

// A trail byte of a double-byte character (0x40-0x7E, 0x80-0xFC).
bool trail_byte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// The text a key types: none, one byte, or a double-byte character (its lead byte came as
// this key, its trail byte as the key after it).
struct Typed {
  std::array<char, 2> bytes{};
  int length = 0;
};

// The line is edited by characters: a double-byte character is two bytes that the cursor,
// DEL, BS and overwriting never split.
class Editor {
 public:
  Editor(LineBuffer& line, int position) : line_(line) {
    line_.text[kLineBuffer - 1] = '\0';  // the callers hand over at most 255 bytes
    length_ = static_cast<int>(std::strlen(line_.text.data()));
    position_ = boundary_at_or_before(std::clamp(position, 0, length_));
  }

  void draw(Console& con) const {
    con.goto_xy(1, 2);
    con.put_string(std::string_view(line_.text.data(), static_cast<std::size_t>(length_)));
    con.put_string("  ");
    con.clear_to_eol();
    con.goto_xy(position_ + 1, 2);
    con.set_cursor_shape(insert_ ? kCursorBlock : kCursorUnderline);
  }

  // Acts on one key other than RETURN and ESC.
  void act(std::uint16_t key, const Typed& typed) {
    switch (key >> 8) {
      case keys::kDelete:
        remove_at(position_);
        break;
      case keys::kBackspace:  // at 0 it removes the first character
        if (position_ > 0) position_ = previous(position_);
        remove_at(position_);
        break;
      case keys::kInsert:
        insert_ = !insert_;
        break;
      case keys::kLeft:
        if (position_ > 0) position_ = previous(position_);
        break;
      case keys::kRight:
        if (position_ < length_) position_ += width_at(position_);
        break;
      default:
        type(typed);
        break;
    }
    position_ = boundary_at_or_before(std::min(position_, kMaxPosition));
  }

 private:
  // The bytes of the character that starts at `at`.
  int width_at(int at) const {
    if (at + 1 < length_ && sjis::is_lead_byte(line_.text[static_cast<std::size_t>(at)])) return 2;
    return at < length_ ? 1 : 0;
  }
  // The start of the character before `at`.
  int previous(int at) const {
    int start = 0;
    for (int i = 0; i < at; i += width_at(i)) start = i;
    return start;
  }
  // `at`, or the start of the character it falls inside.
  int boundary_at_or_before(int at) const {
    int i = 0;
    while (i < at && i + width_at(i) <= at) i += width_at(i);
    return i;
  }

  void remove_bytes(int at, int count) {
    auto from = static_cast<std::size_t>(at);
    auto n = static_cast<std::size_t>(count);
    auto rest = static_cast<std::size_t>(length_ - at - count + 1);  // the NUL moves too
    std::memmove(&line_.text[from], &line_.text[from + n], rest);
    std::memmove(&line_.inserted[from], &line_.inserted[from + n], rest);
    length_ -= count;
  }

  void remove_at(int at) {
    if (at < length_) remove_bytes(at, width_at(at));
  }

  void type(const Typed& typed) {
    if (typed.length == 0) return;
    // Overwriting replaces the character under the cursor, whatever its width.
    const int replaced = (!insert_ && position_ < length_) ? width_at(position_) : 0;
    if (length_ - replaced + typed.length > kMaxLength) return;  // full: not taken
    if (replaced > 0) remove_bytes(position_, replaced);
    auto at = static_cast<std::size_t>(position_);
    auto n = static_cast<std::size_t>(typed.length);
    auto rest = static_cast<std::size_t>(length_ - position_ + 1);
    std::memmove(&line_.text[at + n], &line_.text[at], rest);
    std::memmove(&line_.inserted[at + n], &line_.inserted[at], rest);
    for (std::size_t i = 0; i < n; ++i) {
      line_.text[at + i] = typed.bytes[i];
      line_.inserted[at + i] = false;
    }
    length_ += typed.length;
    position_ += typed.length;
  }

  LineBuffer& line_;
  int length_ = 0;
  int position_ = 0;
  bool insert_ = true;
};

// The notice of a character that has no Shift-JIS form, on the row below the line; it stays
// until the next key.
class Notice {
 public:
  void show(Console& con) {
    con.goto_xy(1, 3);
    con.put_string(msg::kMsgNoShiftJis);
    con.clear_to_eol();
    shown_ = true;
  }
  void clear(Console& con) {
    if (!shown_) return;
    con.goto_xy(1, 3);
    con.clear_to_eol();
    shown_ = false;
  }

 private:
  bool shown_ = false;
};

}  // namespace

bool edit_line(Qx& qx, LineBuffer& line, int position) {
  Editor editor(line, position);
  Notice notice;
  std::optional<std::uint16_t> pending;  // a key read while looking for a trail byte
  qx.con.put_string("\r\n\r\n");
  while (true) {
    editor.draw(qx.con);
    const std::uint16_t key = pending ? *pending : wait_answer_key(qx);
    pending.reset();
    if (key >> 8 == keys::kReturn) {
      qx.con.set_cursor_shape(kCursorHidden);
      return true;
    }
    if (key >> 8 == keys::kEsc) {
      qx.con.put_string(msg::kMsgLineCancel);
      qx.post_command_state = PostCommand::cancelled;
      return false;
    }
    notice.clear(qx.con);
    const auto c = static_cast<unsigned char>(key & 0xFF);
    Typed typed;
    if (key >> 8 == keys::kText && c == 0) {  // a character with no Shift-JIS form
      notice.show(qx.con);
      continue;
    }
    if (key >> 8 == keys::kText && sjis::is_lead_byte(c)) {
      // A double-byte character: the keyboard delivers its trail byte as the next key. A lead
      // byte without one types nothing; that next key is acted on as it is.
      const std::uint16_t next = wait_answer_key(qx);
      const auto trail = static_cast<unsigned char>(next & 0xFF);
      if (next >> 8 != keys::kText || !trail_byte(trail)) {
        pending = next;
        continue;
      }
      typed.bytes = {static_cast<char>(c), static_cast<char>(trail)};
      typed.length = 2;
    } else if (typable(c)) {
      typed.bytes[0] = static_cast<char>(c);
      typed.length = 1;
    }
    editor.act(key, typed);
  }
}

}  // namespace qx
