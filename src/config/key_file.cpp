#include "config/key_file.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "config/config_file.hpp"
#include "config/key_names.hpp"
#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "text/sjis.hpp"

namespace qx::config {
namespace {

inline constexpr std::size_t kTextAreaUsed = kBindingTextArea - 1;  // 8,139 bytes
inline constexpr std::size_t kHelpColumns = 80;
inline constexpr std::size_t kShownKeyName = 16;  // bytes of an unknown key name in its message
static_assert(kTextAreaUsed == 8139);

bool is_blank_or_control(unsigned char c) { return c <= 0x20; }

// The line as key_file_error shows it: as read, its line end as "\r\n" (the console's new
// line), every other control character but TAB and every lead byte without its trail byte as
// "?", so that no byte of the file acts on the console.
std::string shown_line(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    auto c = static_cast<unsigned char>(line[i]);
    if (c == '\n' && i + 1 == line.size()) {
      out += "\r\n";
    } else if (sjis::is_lead_byte(c)) {
      if (i + 1 < line.size() && sjis::is_trail_byte(static_cast<unsigned char>(line[i + 1]))) {
        out += line.substr(i++, 2);
      } else {
        out += '?';
      }
    } else {
      out += (c < 0x20 && c != '\t') ? '?' : static_cast<char>(c);
    }
  }
  return out;
}

// One help text: cut at the line end, then to 80 bytes (never inside a double-byte
// character), padded with blanks to exactly 80 columns.
void store_help_text(std::string_view line, std::array<char, kHelpRowBytes>& row) {
  line = line.substr(0, line.find('\n'));
  std::size_t n = sjis::cut_length(line, kHelpColumns);
  std::copy_n(line.begin(), n, row.begin());
  std::fill(row.begin() + static_cast<std::ptrdiff_t>(n), row.begin() + kHelpColumns, ' ');
  row[kHelpColumns] = '\0';
}

struct Condition {
  bool ignored = false;  // the whole line is ignored
  char text[5] = {};
  std::size_t command = 0;  // where the command begins
};

class KeyFileReader {
 public:
  KeyFileReader(Qx& qx, LineSource& lines) : qx_(qx), lines_(lines) {}
  void run();

 private:
  void take_line(std::string_view line);
  void take_help_block();
  Condition read_condition(std::string_view line, std::size_t start);
  bool defined_earlier(std::int16_t code) const;
  void store_row(std::int16_t code, const Condition& condition, std::string_view command);
  [[noreturn]] void error(const char* reason) {
    key_file_error(qx_, line_number_, shown_line(line_), reason);
  }
  void problem(std::string_view reason) { qx_.config_problems.add(qx_.key_file, line_number_, reason); }
  bool read_line();

  Qx& qx_;
  LineSource& lines_;
  char buffer_[kLineBuffer] = {};
  std::string_view line_;
  int row_count_ = 0;
  std::size_t text_used_ = 0;
  int help_row_ = 0;
  bool keep_ = false;
  int line_number_ = 0;
  bool line_ended_ = true;  // the last piece read ended its line
};

// The next piece of a line; the line number counts lines, not the pieces of a long one.
bool KeyFileReader::read_line() {
  if (!lines_.read_line(buffer_, sizeof buffer_)) return false;
  if (line_ended_) ++line_number_;
  line_ = std::string_view(buffer_);
  line_ended_ = line_.ends_with('\n');
  return true;
}

void KeyFileReader::run() {
  std::fill(qx_.bindings.begin(), qx_.bindings.end(), KeyBinding{});
  while (read_line()) take_line(line_);
  qx_.bindings[row_count_].code = kEndRow;
}

void KeyFileReader::take_line(std::string_view line) {
  if (line.empty() || line[0] == '\n' || line[0] == ';') return;
  if (line[0] == ':') return take_help_block();
  std::int16_t code = kContinuationRow;
  std::size_t condition_start = 1;
  bool key_row = line[0] != '\t';
  KeyField key;
  if (key_row) {
    key = read_key_field(line);
    if (key.kind == KeyFieldKind::bad) error(msg::kReasonKey);
    code = key.code;
    condition_start = key.tab + 1;
    keep_ = true;
  }
  Condition condition = read_condition(line, condition_start);
  if (condition.ignored) {
    // The continuation rows of an ignored key row are dropped too: they never join the key
    // stored above it.
    if (key_row) keep_ = false;
    return;
  }
  // A key in neither table cannot be bound: the row and its continuation rows are dropped,
  // and the name is reported. The first definition of a key wins; a later one is dropped
  // without a message.
  if (key_row && key.kind == KeyFieldKind::unbound) {
    std::string name = shown_line(line.substr(0, key.tab));
    name.resize(sjis::cut_length(name, kShownKeyName));
    char reason[128];
    std::snprintf(reason, sizeof reason, msg::kFmtReasonUnknownKey, name.c_str());
    problem(reason);
  }
  if (key_row && (key.kind == KeyFieldKind::unbound || defined_earlier(code))) keep_ = false;
  if (!keep_) return;
  store_row(code, condition, line.substr(condition.command));
}

void KeyFileReader::take_help_block() {
  for (int i = 0; i < 2; ++i) {
    if (!read_line()) return;
    // Blocks after the fourth are read as help texts and dropped: there are four pairs.
    if (help_row_ < kHelpRows) {
      store_help_text(std::string_view(buffer_), qx_.key_help_rows[help_row_++]);
    }
  }
}

Condition KeyFileReader::read_condition(std::string_view line, std::size_t start) {
  auto at = [&](std::size_t i) -> unsigned char {
    return i < line.size() ? static_cast<unsigned char>(line[i]) : 0;
  };
  Condition c;
  unsigned char first = at(start);
  if (first == '\t') {
    c.text[0] = '\t';
    c.command = start + 1;
  } else if (first == '*' || first == '_' || first == '\\') {
    if (at(start + 1) != '\t') error(msg::kReasonNoCommand);
    c.text[0] = static_cast<char>(first);
    c.command = start + 2;
  } else if (first == '.') {
    std::size_t n = 1;
    for (; at(start + n) != '\t'; ++n) {
      if (is_blank_or_control(at(start + n))) error(msg::kReasonExtension);
      if (n == 4) error(msg::kReasonExtensionLong);
    }
    // The dot alone gives the empty condition: the entry has no extension.
    if (n > 1) std::memcpy(c.text, line.data() + start, n);
    sjis::upper_case(c.text, n);
    c.command = start + n + 1;
  } else if (is_blank_or_control(first)) {
    c.ignored = true;
  } else {
    error(msg::kReasonExtension);
  }
  return c;
}

bool KeyFileReader::defined_earlier(std::int16_t code) const {
  return std::any_of(qx_.bindings.begin(), qx_.bindings.begin() + row_count_,
                     [code](const KeyBinding& row) { return row.code == code; });
}

void KeyFileReader::store_row(std::int16_t code, const Condition& condition,
                              std::string_view command) {
  // The command runs up to the first control character other than TAB.
  std::size_t length = 0;
  while (length < command.size() &&
         (static_cast<unsigned char>(command[length]) >= 0x20 || command[length] == '\t')) {
    ++length;
  }
  if (text_used_ + length + 1 > kTextAreaUsed) error(msg::kReasonOverflow);
  if (row_count_ + 1 == kBindingRows) error(msg::kReasonOverflow);  // the end row needs a slot
  char* text = qx_.binding_text_area.data() + text_used_;
  std::replace_copy(command.begin(), command.begin() + static_cast<std::ptrdiff_t>(length), text,
                    '\t', ' ');
  text[length] = '\0';
  text_used_ += length + 1;
  KeyBinding& row = qx_.bindings[row_count_++];
  row.code = code;
  std::memcpy(row.condition, condition.text, sizeof row.condition);
  row.command_text = text;
  row.line = static_cast<std::int16_t>(std::min(line_number_, 0x7FFF));
}

}  // namespace
}  // namespace qx::config

namespace qx {

void read_key_lines(Qx& qx, config::LineSource& lines) { config::KeyFileReader(qx, lines).run(); }

void read_key_file(Qx& qx) {
  dos::TextReader reader(qx.dos);
  const std::string path = config::open_config_file(qx, "QX.KEY", msg::kErrNoKeyFile, reader);
  qx.config_problems.forget(qx.key_file);
  qx.config_problems.forget(path);
  qx.key_file = path;
  config::TextFileLines lines(reader);
  read_key_lines(qx, lines);
  config::check_config_read(qx, path, reader);
  reader.close();
}

}  // namespace qx
