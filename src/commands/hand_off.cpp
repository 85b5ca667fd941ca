#include "commands/hand_off.hpp"

#include <cstring>
#include <string_view>
#include <vector>

#include "commands/command_lines.hpp"
#include "commands/shell_context.hpp"
#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "text/sjis.hpp"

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
  return qx.dos.process().converter().to_utf8(sjis, "_");
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Host arguments joined by blanks, each a literal where the user's text stands.
std::string literals(ShellContext& shell, const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    out += shell.literal(words[i]);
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

// A span that the expansion inserted: its host paths when it names a path, else its text.
std::string inserted_text(Qx& qx, ShellContext& shell, std::string_view bytes) {
  std::vector<std::string> hosts;
  if (qx.dos.process().host_arguments(bytes, hosts)) return literals(shell, hosts);
  return shell.literal(host_text(qx, bytes));
}

std::string user_text(Qx& qx, ShellContext& shell, std::string_view bytes) {
  std::string text = host_text(qx, bytes);
  shell.user_text(text);
  return text;
}

// Whether every name of a DOS path is a whole 8.3 name ("." and ".." too), as the shell must
// read it: a longer name would be cut to 8.3 and its tail lost, a quote or a ")" the user wrote
// after an inserted path ("$C'") with it.
bool whole_8_3_names(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  std::size_t base = 0, ext = 0, dots = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      const bool dot_name = dots > 0 && base == 0 && ext == 0;  // "." or ".."
      if (!dot_name && (base > 8 || ext > 3 || dots > 1)) return false;
      base = ext = dots = 0;
      continue;
    }
    const std::size_t width = sjis::is_lead_byte(path[i]) && i + 1 < path.size() ? 2 : 1;
    if (path[i] == '.') {
      ++dots;
    } else {
      (dots == 0 ? base : ext) += width;
    }
    i += width - 1;
  }
  return true;
}

// Whether the bytes [begin, end) are all inserted, or all the user's.
bool one_kind(const Span& word) {
  for (std::size_t i = word.begin; i < word.end; ++i) {
    if (word.inserted[i] != word.inserted[word.begin]) return false;
  }
  return true;
}

// One word (a run of bytes up to a blank the user wrote). A word wholly typed by the user, or
// wholly inserted, that names a DOS path becomes its host paths. In any other word each inserted
// span stands for itself (its host paths when it names a path, else a literal) and ends there:
// what the user wrote right after it (")", a backquote, "&&", ";") stays shell syntax.
std::string shell_word(Qx& qx, ShellContext& shell, const Span& word) {
  std::vector<std::string> hosts;
  if (one_kind(word) && whole_8_3_names(word.bytes()) &&
      qx.dos.process().host_arguments(word.bytes(), hosts)) {
    return literals(shell, hosts);
  }
  std::string out;
  for (std::size_t i = word.begin; i < word.end;) {
    const bool ins = word.inserted[i];
    std::size_t j = i;
    while (j < word.end && word.inserted[j] == ins) ++j;
    std::string_view bytes(word.text + i, j - i);
    out += ins ? inserted_text(qx, shell, bytes) : user_text(qx, shell, bytes);
    i = j;
  }
  return out;
}

// The length of a line without the blanks the user left at its end (the editor's padding
// among them); a blank after a backslash stays, as the blank it escapes.
std::size_t trimmed_length(const char* line, const bool* inserted) {
  const std::size_t whole = std::strlen(line);
  std::size_t n = whole;
  while (n > 0 && is_blank(line[n - 1]) && !inserted[n - 1]) --n;
  if (n < whole && n > 0 && line[n - 1] == '\\' && !inserted[n - 1]) ++n;
  return n;
}

// The shell text of one "!" line, `line` pointing into the command buffer after its "!" (so
// that the inserted spans are known). Blanks the user wrote separate words.
std::string shell_line(Qx& qx, ShellContext& shell, const char* line) {
  const std::size_t base = static_cast<std::size_t>(line - qx.com_buf.text.data());
  const bool* inserted = &qx.com_buf.inserted[base];
  const std::size_t n = trimmed_length(line, inserted);
  std::string out;
  for (std::size_t i = 0; i < n;) {
    if (is_blank(line[i]) && !inserted[i]) {
      shell.user_text(std::string_view(&line[i], 1));
      out += line[i++];
      continue;
    }
    std::size_t end = i;
    while (end < n && (inserted[end] || !is_blank(line[end]))) ++end;
    out += shell_word(qx, shell, Span{line, inserted, i, end});
    i = end;
  }
  shell.end_line();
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

// The restart words of QX.BAT in host text: the options and both panes' positions.
std::vector<std::string> restart_words(Qx& qx) {
  const std::string options = restart_options(qx);
  return {host_text(qx, std::string_view(options).substr(0, 6)),
          host_text(qx, std::string_view(options).substr(7)),
          host_text(qx, position(qx, qx.current_pane)),
          host_text(qx, position(qx, qx.current_pane ^ 1))};
}

// The restart words after a refused check: both panes in the temporary directory, which the
// restarted qx holds anew; never the path that led elsewhere.
std::vector<std::string> refused_restart_words(Qx& qx, const std::vector<std::string>& restart) {
  const std::string tmp =
      host_text(qx, std::string_view(qx.tmp_dir, strnlen(qx.tmp_dir, sizeof qx.tmp_dir)));
  return {restart[0], restart[1], tmp, tmp};
}

// The restart: QX.BAT in place of the shell (so hand-offs never nest), its words written as
// literals where the text before left the shell: an open quote of the user's swallows them, but
// never turns a pane's path into shell syntax.
std::string restart_command(ShellContext& shell, const std::vector<std::string>& words) {
  std::string text = "exec QX.BAT";
  shell.user_text(text);
  for (const std::string& w : words) {
    shell.user_text(" ");
    text += " " + shell.literal(w);
  }
  return text;
}

// The message of a hand-off that stopped before the user's lines, naming the DOS directory (whose
// bytes are all printable), in host text.
std::string elsewhere_message(Qx& qx, const std::string& dos_dir) {
  std::string text = msg::kFmtHandOffElsewhere;
  const std::size_t at = text.find("%s");
  text.replace(at, 2, dos_dir);
  return host_text(qx, text);
}

// The first line: to the current directory, where DOS ran the lines, going on only when it is
// the directory qx was in (device and inode); anywhere else (a directory renamed away, or swapped
// for a link to another) it says so and restarts qx without a line of the user's, in the
// temporary directory with both panes there, so that neither the next hand-off nor a pane
// reaches where the swap led. The identity
// is taken before the name is looked up again, which may move qx to the drive's root.
std::string guard_line(Qx& qx, const std::vector<std::string>& restart) {
  dos::DirIdentity id;
  // After a "cd" that failed, the lines were meant for a directory qx is not in.
  const bool known = !qx.cd_failed && qx.dos.process().working_dir_identity(id).ok();
  std::string dos_dir, host;
  const bool named = qx.dos.get_current_dir(0, dos_dir).ok() &&
                     qx.dos.process().host_path(dos_dir.c_str(), host).ok();
  std::string line;
  if (known && named) {
    line = "cd " + quoted(host) + " 2>/dev/null && [ \"$(command -p stat -c %d:%i .)\" = " +
           std::to_string(id.device) + ":" + std::to_string(id.inode) + " ] || ";
  }
  std::string tmp;
  const std::string to_tmp =
      qx.dos.process().host_path(qx.tmp_dir, tmp).ok() ? "cd " + quoted(tmp) + " 2>/dev/null; " : "";
  ShellContext fresh;
  return line + "{ printf '%s\\n' " + quoted(elsewhere_message(qx, dos_dir)) + " >&2; " + to_tmp +
         restart_command(fresh, refused_restart_words(qx, restart)) + "; exit 1; }\n";
}

[[noreturn]] void show_user_screen_and_end(Qx& qx) {
  if (qx.break_was_on) qx.dos.process().set_break_checking(true);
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
  if (qx.display.date_columns == DateColumns::date) text[4] = 'D';
  if (qx.display.date_columns == DateColumns::date_and_time) text[4] = 'T';
  if (qx.display.attr_letters) text[5] = 'A';
  text[9] = static_cast<char>('0' + static_cast<int>(qx.sort_mode));
  return text;
}

void hand_off_to_batch(Qx& qx, int n) {
  HandOffFile file(qx);
  const std::vector<std::string> restart = restart_words(qx);
  file.write(guard_line(qx, restart));
  ShellContext shell;
  for (int k = n; k < qx.com_buf.line_count; ++k) {
    char* line = command_line(qx, k);
    if (line[0] != '!' || !written_by_user(qx, line)) break;
    cut_comment(qx, line);
    file.write(shell_line(qx, shell, line + 1) + "\n");
  }
  file.write(restart_command(shell, restart) + "\n");
  file.close();
  show_user_screen_and_end(qx);
}

}  // namespace qx
