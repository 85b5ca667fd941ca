#include "commands/shell_context.hpp"

namespace qx {
namespace {

// Inside the user's single quotes: a quote closes them, written as '\''.
std::string in_single_quotes(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out;
}

// Inside double quotes only these four bytes keep a meaning (and "}" in a "${...}" there); a
// backslash takes it away.
std::string in_double_quotes(std::string_view value, bool in_brace) {
  std::string out;
  for (char c : value) {
    if (c == '$' || c == '`' || c == '"' || c == '\\' || (in_brace && c == '}')) out += '\\';
    out += c;
  }
  return out;
}

// Backquotes take one level of backslashes before "\", "`" and "$" (and '"' inside double
// quotes) away before the shell reads what they hold.
std::string in_backquotes(std::string_view text, bool in_dbl) {
  std::string out;
  for (char c : text) {
    if (c == '$' || c == '`' || c == '\\' || (in_dbl && c == '"')) out += '\\';
    out += c;
  }
  return out;
}

bool ends_word(char c) {
  return c == ' ' || c == '\t' || c == ';' || c == '&' || c == '|' || c == '(' || c == ')' ||
         c == '<' || c == '>';
}

}  // namespace

void ShellContext::user_text(std::string_view text) {
  for (char c : text) user_byte(c);
}

ShellContext::Frame ShellContext::quoting() const {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    if (*it != Frame::brace) return *it;
  }
  return Frame::command;
}

// A byte inside open backquotes: a plain "`" closes them; the held script gets the byte with
// one level of backslashes taken away.
void ShellContext::backquoted_byte(char c) {
  if (backquote_escape_) {
    backquote_escape_ = false;
    if (c != '$' && c != '`' && c != '\\' && !(backquoted_in_dbl_ && c == '"')) {
      backquoted_->user_byte('\\');
    }
    backquoted_->user_byte(c);
  } else if (c == '\\') {
    backquote_escape_ = true;
  } else if (c == '`') {
    backquoted_.reset();
  } else {
    backquoted_->user_byte(c);
  }
}

void ShellContext::user_byte(char c) {
  if (backquoted_) {
    backquoted_byte(c);
    return;
  }
  if (comment_) return;
  if (escaped_) {
    escaped_ = false;
    dollar_ = false;
    word_start_ = false;
    return;
  }
  const Frame f = frames_.back();
  if (f == Frame::single || f == Frame::ansi) {
    if (f == Frame::ansi && c == '\\') escaped_ = true;
    if (c == '\'') frames_.pop_back();
    return;
  }
  const bool after_dollar = dollar_;
  dollar_ = false;
  if (after_dollar && c == '\'' && f != Frame::dbl) {
    frames_.push_back(Frame::ansi);
    word_start_ = false;
    return;
  }
  if (after_dollar && (c == '(' || c == '{')) {
    frames_.push_back(c == '(' ? Frame::substitution : Frame::brace);
    word_start_ = c == '(';
    return;
  }
  if (c == '`') {
    backquoted_ = std::make_unique<ShellContext>();
    backquoted_in_dbl_ = quoting() == Frame::dbl;
    word_start_ = false;
    return;
  }
  if (f == Frame::dbl) {
    if (c == '"') frames_.pop_back();
    if (c == '\\') escaped_ = true;
    if (c == '$') dollar_ = true;
    return;
  }
  command_byte(c);
}

void ShellContext::command_byte(char c) {
  const Frame f = frames_.back();
  const bool at_word_start = word_start_;
  word_start_ = ends_word(c);
  switch (c) {
    case '\\':
      escaped_ = true;
      break;
    case '\'':
      frames_.push_back(Frame::single);
      break;
    case '"':
      frames_.push_back(Frame::dbl);
      break;
    case '$':
      dollar_ = true;
      break;
    case '#':
      if (at_word_start && f != Frame::brace) comment_ = true;
      break;
    case '(':
      if (f != Frame::brace) frames_.push_back(Frame::paren);
      break;
    case ')':
      if (f == Frame::paren || f == Frame::substitution) frames_.pop_back();
      break;
    case '}':
      if (f == Frame::brace) frames_.pop_back();
      break;
    default:
      break;
  }
}

std::string ShellContext::literal(std::string_view value) {
  if (backquoted_) {
    // A backslash before it inside the backquotes stays one for the script they hold.
    std::string text;
    if (backquote_escape_) {
      backquote_escape_ = false;
      backquoted_->user_byte('\\');
      text = "\\";
    }
    return text + in_backquotes(backquoted_->literal(value), backquoted_in_dbl_);
  }
  if (comment_) return {};
  std::string out;
  // A backslash the user wrote before it, and this line end, go away as a line continuation
  // (in $'...' it escapes one more backslash instead).
  const Frame f = quoting();
  if (escaped_) out += f == Frame::ansi ? '\\' : '\n';
  // A "$" the user wrote before it stays a plain "$" and never joins the value's first byte.
  if (dollar_) out += f == Frame::dbl ? "\"\"" : "''";
  if (f == Frame::single) {
    out += in_single_quotes(value);
  } else if (f == Frame::ansi) {
    // Some shells read $'...' as a "$" and single quotes: closed and opened again as single
    // quotes, the value means the same to every shell.
    out += "''" + in_single_quotes(value);
    frames_.back() = Frame::single;
  } else if (f == Frame::dbl) {
    out += in_double_quotes(value, frames_.back() == Frame::brace);
  } else {
    out += "'" + in_single_quotes(value) + "'";
  }
  escaped_ = false;
  dollar_ = false;
  word_start_ = false;
  return out;
}

void ShellContext::end_line() {
  if (backquoted_) {
    backquoted_->user_byte('\n');
    backquoted_->end_line();
    return;
  }
  comment_ = false;
  escaped_ = false;
  dollar_ = false;
  word_start_ = true;
}

}  // namespace qx
