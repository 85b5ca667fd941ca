#include "commands/edit_line.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "commands/expand_text.hpp"
#include "console/keyboard_layout.hpp"
#include "core/answer_key.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr int kMaxPosition = 78;  // screen column 79
constexpr int kMaxLength = static_cast<int>(kLineBuffer) - 1;

// The slot of the marked files ("$M") shows as the mark of a marked entry, "*", in reverse
// cyan, so that it is told from a "*" typed.
constexpr char kMarkedSlotGlyph = '*';
constexpr std::uint16_t kMarkedSlotAttribute = kAttrReverse | 0x03;

constexpr int kCursorHidden = 0;
constexpr int kCursorBlock = 1;
constexpr int kCursorUnderline = 2;

// Accepts single-byte Shift-JIS characters: printable ASCII and half-width katakana. Control bytes
// and the lead bytes of double-byte characters are refused.
bool typable(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF); }

// A trail byte of a double-byte character (0x40-0x7E, 0x80-0xFC).
bool trail_byte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// What a key does in the editor. Every move and erasure acts on whole characters.
enum class EditAction : std::uint8_t {
  type,           // the character the key types, if any
  accept,         // RETURN
  cancel,         // ESC
  remove_here,    // DEL
  remove_before,  // BS
  toggle_insert,  // INS
  left,
  right,
  word_left,
  word_right,
  to_start,
  to_end,
  erase_to_start,
  erase_to_end,
  erase_word_before,
};

// A key of the editor, told by its scan code (`scan_with_ctrl`: only while CTRL is held; such a
// row stands before the same key's plain row), or by the control character it gives (CTRL with
// a letter, whatever its scan code). The first row that fits counts; any other key types. A
// further key is one more row (and, if it does something new, one more action).
struct EditKey {
  enum class By : std::uint8_t { scan, scan_with_ctrl, character };
  By by;
  std::uint8_t value;
  EditAction action;
};

constexpr std::uint8_t ctrl_character(char letter) {
  return static_cast<std::uint8_t>(letter & 0x1F);
}

constexpr std::array kEditKeys = {
    EditKey{EditKey::By::scan, keys::kReturn, EditAction::accept},
    EditKey{EditKey::By::scan, keys::kEsc, EditAction::cancel},
    EditKey{EditKey::By::scan, keys::kDelete, EditAction::remove_here},
    EditKey{EditKey::By::scan, keys::kBackspace, EditAction::remove_before},
    EditKey{EditKey::By::scan, keys::kInsert, EditAction::toggle_insert},
    EditKey{EditKey::By::scan_with_ctrl, keys::kLeft, EditAction::word_left},
    EditKey{EditKey::By::scan_with_ctrl, keys::kRight, EditAction::word_right},
    EditKey{EditKey::By::scan, keys::kLeft, EditAction::left},
    EditKey{EditKey::By::scan, keys::kRight, EditAction::right},
    EditKey{EditKey::By::scan, keys::kHomeClr, EditAction::to_start},  // Home
    EditKey{EditKey::By::scan, keys::kHelp, EditAction::to_end},       // End
    EditKey{EditKey::By::character, ctrl_character('A'), EditAction::to_start},
    EditKey{EditKey::By::character, ctrl_character('E'), EditAction::to_end},
    EditKey{EditKey::By::character, ctrl_character('U'), EditAction::erase_to_start},
    EditKey{EditKey::By::character, ctrl_character('K'), EditAction::erase_to_end},
    EditKey{EditKey::By::character, ctrl_character('W'), EditAction::erase_word_before},
};

EditAction action_of(std::uint16_t key, std::uint8_t shift) {
  const auto scan = static_cast<std::uint8_t>(key >> 8);
  const auto character = static_cast<std::uint8_t>(key & 0xFF);
  for (const EditKey& k : kEditKeys) {
    const bool fits =
        k.by == EditKey::By::character
            ? scan != keys::kText && character == k.value
            : scan == k.value && (k.by == EditKey::By::scan || (shift & kCtrlBit) != 0);
    if (fits) return k.action;
  }
  return EditAction::type;
}

// Words, for the word moves and CTRL+W: runs of characters other than blanks and the path
// separators "\" and "/", so that CTRL+W after a path takes its last name only. A double-byte
// character (also one whose trail byte is 0x5C) is a character of a word.
bool separator(char c) { return c == ' ' || c == '\\' || c == '/'; }

// The text a key types: none, one byte, or a double-byte character (its lead byte came as
// this key, its trail byte as the key after it).
struct Typed {
  std::array<char, 2> bytes{};
  int length = 0;
};

// The line is edited by characters: a double-byte character is two bytes that no move,
// erasure or overwriting splits.
class Editor {
 public:
  Editor(LineBuffer& line, int position) : line_(line) {
    line_.text[kLineBuffer - 1] = '\0';  // the callers hand over at most 255 bytes
    length_ = static_cast<int>(std::strlen(line_.text.data()));
    position_ = boundary_at_or_before(std::clamp(position, 0, length_));
  }

  // The line in ordinary text, the slot of the marked files as a mark of its own.
  void draw(Console& con) const {
    con.goto_xy(1, 2);
    con.set_attribute(kTextAttribute);
    const std::string_view text(line_.text.data(), static_cast<std::size_t>(length_));
    std::size_t from = 0;
    for (std::size_t at = text.find(kMarkedFilesMarker); at != std::string_view::npos;
         at = text.find(kMarkedFilesMarker, from)) {
      con.put_string(text.substr(from, at - from));
      con.set_attribute(kMarkedSlotAttribute);
      con.put_char(kMarkedSlotGlyph);
      con.set_attribute(kTextAttribute);
      from = at + 1;
    }
    con.put_string(text.substr(from));
    con.put_string("  ");
    con.clear_to_eol();
    con.goto_xy(position_ + 1, 2);
    con.set_cursor_shape(insert_ ? kCursorBlock : kCursorUnderline);
  }

  // Acts on one key other than RETURN and ESC.
  void act(EditAction action, const Typed& typed) {
    switch (action) {
      case EditAction::remove_here:
        remove_at(position_);
        break;
      case EditAction::remove_before:  // at 0 it removes the first character
        if (position_ > 0) position_ = previous(position_);
        remove_at(position_);
        break;
      case EditAction::toggle_insert:
        insert_ = !insert_;
        break;
      case EditAction::left:
        if (position_ > 0) position_ = previous(position_);
        break;
      case EditAction::right:
        if (position_ < length_) position_ += width_at(position_);
        break;
      case EditAction::word_left:
        position_ = word_start_before(position_);
        break;
      case EditAction::word_right:
        position_ = word_end_after(position_);
        break;
      case EditAction::to_start:
        position_ = 0;
        break;
      case EditAction::to_end:
        position_ = text_end();
        break;
      case EditAction::erase_to_start:
        remove_bytes(0, position_);
        position_ = 0;
        break;
      case EditAction::erase_to_end:
        remove_bytes(position_, length_ - position_);
        break;
      case EditAction::erase_word_before: {
        const int start = word_start_before(position_);
        remove_bytes(start, position_ - start);
        position_ = start;
        break;
      }
      case EditAction::type:
        type(typed);
        break;
      case EditAction::accept:
      case EditAction::cancel:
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
  // The end of the text: before the blanks that end the line (the padding a "$i" line gets),
  // so that what is typed after End follows the text.
  int text_end() const {
    int end = length_;
    while (end > 0 && line_.text[static_cast<std::size_t>(end - 1)] == ' ') --end;
    return end;
  }
  // The start of the character before `at`.
  int previous(int at) const {
    int start = 0;
    for (int i = 0; i < at; i += width_at(i)) start = i;
    return start;
  }
  bool separator_at(int at) const {
    return width_at(at) == 1 && separator(line_.text[static_cast<std::size_t>(at)]);
  }
  // The start of the word before `at`: back over separators, then over the word.
  int word_start_before(int at) const {
    while (at > 0 && separator_at(previous(at))) at = previous(at);
    while (at > 0 && !separator_at(previous(at))) at = previous(at);
    return at;
  }
  // The end of the word after `at`: on over separators, then over the word.
  int word_end_after(int at) const {
    while (at < length_ && separator_at(at)) at += width_at(at);
    while (at < length_ && !separator_at(at)) at += width_at(at);
    return at;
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
    const EditAction action = action_of(key, qx.con.shift_state());
    if (action == EditAction::accept) {
      qx.con.set_cursor_shape(kCursorHidden);
      return true;
    }
    if (action == EditAction::cancel) {
      qx.con.put_string(msg::kMsgLineCancel);
      return false;
    }
    notice.clear(qx.con);
    if (action != EditAction::type) {
      editor.act(action, {});
      continue;
    }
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
    editor.act(EditAction::type, typed);
  }
}

}  // namespace qx
