#include "commands/hand_off.hpp"

#include <cstring>
#include <string_view>
#include <vector>

#include "commands/command_lines.hpp"
#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

// One word for the shell: single-quoted, a quote inside written as '\''.
std::string quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

// Shift-JIS text as the host reads it; a byte that cannot be decoded becomes "_".
std::string host_text(Qx& qx, std::string_view sjis) {
  return qx.dos.converter().to_utf8(sjis, "_");
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Host arguments joined by blanks, each quoted.
std::string quoted_all(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += quoted(w);
  }
  return out;
}

// The bytes [begin, end) of a line, `inserted` beside them.
struct Span {
  const char* text;
  const bool* inserted;
  std::size_t begin;
  std::size_t end;
  std::string_view bytes() const { return {text + begin, end - begin}; }
};

// A span that the expansion inserted: its host path when it names one, else its text, quoted.
std::string inserted_text(Qx& qx, std::string_view bytes) {
  std::vector<std::string> hosts;
  if (qx.dos.host_arguments(bytes, hosts)) return quoted_all(hosts);
  return quoted(host_text(qx, bytes));
}

// One word (a run of bytes up to a blank the user wrote): a DOS path word becomes its host
// paths; otherwise the user's bytes stay shell text and each inserted span is quoted.
std::string shell_word(Qx& qx, const Span& word) {
  std::vector<std::string> hosts;
  if (qx.dos.host_arguments(word.bytes(), hosts)) return quoted_all(hosts);
  std::string out;
  for (std::size_t i = word.begin; i < word.end;) {
    const bool ins = word.inserted[i];
    std::size_t j = i;
    while (j < word.end && word.inserted[j] == ins) ++j;
    std::string_view bytes(word.text + i, j - i);
    out += ins ? inserted_text(qx, bytes) : host_text(qx, bytes);
    i = j;
  }
  return out;
}

// The shell text of one "!" line, `line` pointing into the command buffer after its "!" (so
// that the inserted spans are known). Blanks the user wrote separate words.
std::string shell_line(Qx& qx, const char* line) {
  const std::size_t base = static_cast<std::size_t>(line - qx.com_buf.text.data());
  const bool* inserted = &qx.com_buf.inserted[base];
  const std::size_t n = std::strlen(line);
  std::string out;
  for (std::size_t i = 0; i < n;) {
    if (is_blank(line[i]) && !inserted[i]) {
      out += line[i++];
      continue;
    }
    std::size_t end = i;
    while (end < n && (inserted[end] || !is_blank(line[end]))) ++end;
    out += shell_word(qx, Span{line, inserted, i, end});
    i = end;
  }
  return out;
}

// The hand-off file while it is written: a failed write or close removes it and ends the
// program, so a half-written file is never left for the launcher.
class HandOffFile {
 public:
  explicit HandOffFile(Qx& qx) : qx_(qx), path_(std::string(qx.tmp_dir) + kHandOffName) {
    if (!qx_.dos.create_private(path_.c_str(), handle_).ok())
      fatal_error(qx_, msg::kErrHandOffOpen);
  }
  void write(std::string_view text) {
    std::size_t count = 0;
    if (!qx_.dos.write(handle_, text.data(), text.size(), count).ok() || count != text.size()) {
      (void)qx_.dos.close(handle_);  // the write failed already; the file goes
      fail();
    }
  }
  void close() {
    if (!qx_.dos.close(handle_).ok()) fail();
  }

 private:
  [[noreturn]] void fail() {
    (void)qx_.dos.remove_file(path_.c_str());  // best effort: the launcher never runs it anyway
    fatal_error(qx_, msg::kErrWrite);
  }
  Qx& qx_;
  std::string path_;
  int handle_ = -1;
};

// The first line: to the current directory, where DOS ran the lines.
std::string change_dir_line(Qx& qx) {
  std::string dos_dir, host;
  if (!qx.dos.get_current_dir(0, dos_dir).ok() || !qx.dos.host_path(dos_dir.c_str(), host).ok()) {
    return {};
  }
  return "cd " + quoted(host) + "\n";
}

// A pane's position: its path, and the name and extension under its cursor.
std::string position(const Qx& qx, int p) {
  const PaneState& pane = qx.pane[static_cast<std::size_t>(p)];
  std::string text = pane.path;
  if (pane.entry_count > 0) {
    const FileEntry& e =
        qx.file_table[static_cast<std::size_t>(p)][static_cast<std::size_t>(pane.cursor)];
    text += e.name;
    text += e.ext;
  }
  return text;
}

std::string restart_line(Qx& qx) {
  const std::string options = restart_options(qx);
  const std::string_view words[] = {std::string_view(options).substr(0, 6),
                                    std::string_view(options).substr(7)};
  std::string line = "QX.BAT";
  for (std::string_view w : words) line += " " + quoted(host_text(qx, w));
  line += " " + quoted(host_text(qx, position(qx, qx.current_pane)));
  line += " " + quoted(host_text(qx, position(qx, qx.current_pane ^ 1)));
  return line + "\n";
}

[[noreturn]] void show_user_screen_and_end(Qx& qx) {
  if (qx.break_was_on) qx.dos.set_break_checking(true);
  if (qx.key_line_was_shown) qx.con.show_function_key_line();
  qx.con.set_cursor_shape(1);
  qx.con.put_string("\r\n");
  if (qx.user_screen) qx.con.restore_screen(*qx.user_screen);
  qx.con.flush();
  throw ProgramEnd{kExitHandOff};
}

}  // namespace

std::string restart_options(const Qx& qx) {
  std::string text = "-o____ -s0";
  if (qx.display.two_pane) text[2] = 'U';
  if (qx.display.size_column) text[3] = 'S';
  if (qx.display.date_columns == 1) text[4] = 'D';
  if (qx.display.date_columns == 2) text[4] = 'T';
  if (qx.display.attr_letters) text[5] = 'A';
  if (qx.sort_mode >= 0 && qx.sort_mode <= 9) text[9] = static_cast<char>('0' + qx.sort_mode);
  return text;
}

void hand_off_to_batch(Qx& qx, int n) {
  HandOffFile file(qx);
  file.write(change_dir_line(qx));
  for (int k = n; k < qx.com_buf.line_count; ++k) {
    char* line = command_line(qx, k);
    if (line[0] != '!' || !written_by_user(qx, line)) break;
    cut_comment(qx, line);
    file.write(shell_line(qx, line + 1) + "\n");
  }
  file.write(restart_line(qx));
  file.close();
  show_user_screen_and_end(qx);
}

}  // namespace qx
