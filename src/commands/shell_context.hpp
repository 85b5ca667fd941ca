// The quoting of the user's own shell text in the hand-off file, followed byte by byte, so that
// a span the expansion inserted is written as one literal piece wherever it falls: between words,
// inside the user's single or double quotes (or $'...'), after a backslash or a "$", inside a
// command substitution (also in backquotes, at any depth), or in a comment. Written any other way,
// a name like `x'; rm -rf ~; '` inside the user's '...', or `$(id)` inside the user's "...", would
// be run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class ShellContext {
 public:
  // Bytes of the user's shell text (UTF-8), written as they stand.
  void user_text(std::string_view text);
  // The text to write for an inserted value at this point, so that the shell takes exactly the
  // bytes of `value` (nothing at all in a comment, where it has no effect).
  std::string literal(std::string_view value);
  // The line end written after a line: a comment ends there, an open quote goes on.
  void end_line();

 private:
  enum class Frame : char { command, paren, substitution, brace, single, ansi, dbl };
  void user_byte(char c);
  void backquoted_byte(char c);
  void command_byte(char c);
  Frame quoting() const;  // the innermost frame that decides the quoting (braces take theirs)

  std::vector<Frame> frames_{Frame::command};
  // What open backquotes hold: the shell reads it as a script of its own once it has taken one
  // level of backslashes away.
  std::unique_ptr<ShellContext> backquoted_;
  bool backquoted_in_dbl_ = false;  // those backquotes stand inside double quotes
  bool backquote_escape_ = false;   // a backslash inside them applies to the next byte
  bool escaped_ = false;            // a backslash the user wrote applies to the next byte
  bool dollar_ = false;             // the last byte was a "$" the user wrote
  bool comment_ = false;            // the rest of the line is a comment
  bool word_start_ = true;          // the next byte begins a word ("#" there begins a comment)
};

}  // namespace qx
