#include "commands/edit_line.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/keyboard_layout.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

constexpr int kMaxPosition = 78;  // screen column 79
constexpr int kMaxLength = static_cast<int>(kLineBuffer) - 1;

constexpr int kCursorHidden = 0;
constexpr int kCursorBlock = 1;
constexpr int kCursorUnderline = 2;

bool typable(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF); }

class Editor {
 public:
  Editor(LineBuffer& line, int position) : line_(line) {
    line_.text[kLineBuffer - 1] = '\0';  // the callers hand over at most 255 bytes
    length_ = static_cast<int>(std::strlen(line_.text.data()));
    position_ = std::clamp(position, 0, length_);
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
  void act(std::uint16_t key) {
    switch (key >> 8) {
      case keys::kDelete:
        remove_at(position_);
        break;
      case keys::kBackspace:
        if (position_ > 0) --position_;
        remove_at(position_);
        break;
      case keys::kInsert:
        insert_ = !insert_;
        break;
      case keys::kLeft:
        if (position_ > 0) --position_;
        break;
      case keys::kRight:
        if (position_ < length_) ++position_;
        break;
      default:
        type(static_cast<char>(key & 0xFF));
        break;
    }
    position_ = std::min(position_, kMaxPosition);
  }

 private:
  void remove_at(int at) {
    if (at >= length_) return;
    auto from = static_cast<std::size_t>(at);
    auto count = static_cast<std::size_t>(length_ - at);  // the NUL moves too
    std::memmove(&line_.text[from], &line_.text[from + 1], count);
    std::memmove(&line_.inserted[from], &line_.inserted[from + 1], count);
    --length_;
  }

  void type(char c) {
    if (!typable(static_cast<unsigned char>(c))) return;
    auto at = static_cast<std::size_t>(position_);
    if (position_ == length_ || insert_) {
      if (length_ == kMaxLength) return;  // the line is full: the byte is not taken
      auto count = static_cast<std::size_t>(length_ - position_ + 1);
      std::memmove(&line_.text[at + 1], &line_.text[at], count);
      std::memmove(&line_.inserted[at + 1], &line_.inserted[at], count);
      ++length_;
    }
    line_.text[at] = c;
    line_.inserted[at] = false;
    ++position_;
  }

  LineBuffer& line_;
  int length_ = 0;
  int position_ = 0;
  bool insert_ = true;
};

}  // namespace

bool edit_line(Qx& qx, LineBuffer& line, int position) {
  Editor editor(line, position);
  qx.con.put_string("\r\n\r\n");
  while (true) {
    editor.draw(qx.con);
    const std::uint16_t key = qx.con.wait_key();
    if (key >> 8 == keys::kReturn) {
      qx.con.set_cursor_shape(kCursorHidden);
      return true;
    }
    if (key >> 8 == keys::kEsc) {
      qx.con.put_string(msg::kMsgLineCancel);
      qx.post_command_state = PostCommand::cancelled;
      return false;
    }
    editor.act(key);
  }
}

}  // namespace qx
