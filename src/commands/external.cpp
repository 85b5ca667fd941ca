#include "commands/external.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/command_lines.hpp"
#include "commands/split_words.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "dos/errors.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

// Whether `line` is a line of the command buffer where "$F" stood.
bool asks_private_copy(const Qx& qx, const char* line) {
  const char* const begin = qx.com_buf.text.data();
  for (int n = 0; n < qx.com_buf.line_count; ++n) {
    const auto k = static_cast<std::size_t>(n);
    if (begin + qx.com_buf.lines[k] == line) return qx.com_buf.private_copy[k];
  }
  return false;
}

// The name and extension of a DOS path: what "$F" wrote into the line.
std::string_view file_name_of(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (sjis::is_lead_byte(path[i])) {
      ++i;
    } else if (path[i] == '\\') {
      start = i + 1;
    }
  }
  return path.substr(start);
}

// The words after the program name; an empty word (a TAB after a blank) is no argument. In a
// line where "$F" stood, a word that is the file's name stands for the private copy.
std::vector<std::string> arguments(Qx& qx, bool private_copy) {
  const std::string_view path(
      qx.com_buf.private_copy_path.data(),
      strnlen(qx.com_buf.private_copy_path.data(), qx.com_buf.private_copy_path.size()));
  const std::string_view name = file_name_of(path);
  std::vector<std::string> args;
  for (int n = 1; n < kWordSlots; ++n) {
    const char* word = command_word(qx, n);
    if (word[0] == '\0') continue;
    if (private_copy && !name.empty() && word == name) {
      args.push_back(dos::kPrivateCopyWord + std::string(path));
    } else {
      args.emplace_back(word);
    }
  }
  return args;
}

// The copies that changed and could not go back: each named, so that the work is found, when
// the program screen is back.
void record_kept_copies(Qx& qx) {
  auto& kept = qx.kept_copies;
  for (const std::string& host : qx.dos.process().kept_copies()) {
    std::string sjis;
    (void)qx.dos.process().converter().from_utf8(host, sjis, "_");  // what cannot be shown becomes "_"
    std::size_t at = strnlen(kept.data(), kept.size());
    if (at > 0 && at + 1 < kept.size()) kept[at++] = ' ';
    const std::size_t room = kept.size() - 1 - std::min(at, kept.size() - 1);
    const std::size_t n = sjis::cut_length(sjis, std::min(room, sjis.size()));
    std::memcpy(kept.data() + at, sjis.data(), n);
    kept[at + n] = '\0';
  }
}

void record_name(Qx& qx, std::string_view name) {
  const std::size_t length = sjis::cut_length(name, qx.last_program_name.size() - 1);
  std::memcpy(qx.last_program_name.data(), name.data(), length);
  qx.last_program_name[length] = '\0';
}

// The first word of a line that split_words refused, for the report.
std::string_view first_word(const char* text) {
  std::string_view line(text);
  const auto end = std::find_if(line.begin(), line.end(),
                                [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
  return line.substr(0, static_cast<std::size_t>(end - line.begin()));
}

// Shows the user screen that was saved (the first program of a command); a later program
// finds it shown and writes below the output of the one before.
void show_user_screen(Qx& qx) {
  if (!qx.user_screen) return;
  qx.con.goto_xy(1, 25);
  qx.con.restore_screen(*qx.user_screen);
  qx.user_screen.reset();
}

// A start that failed is said at once too, on the user screen where the program would have
// written: the command's later lines ("pa") would otherwise wait below nothing.
void record_result(Qx& qx, const dos::ProgramResult& result) {
  if (!result.error.ok()) {
    qx.last_exit_status = kStartFailed;
    qx.last_start_error = static_cast<std::int16_t>(result.error.code());
    report_failed_start(qx);
  } else {
    qx.last_exit_status = static_cast<std::int16_t>(result.return_code);
  }
}

}  // namespace

void report_failed_start(Qx& qx) {
  if (qx.last_start_error == dos::kFileNotFound.code()) {
    const auto& name = qx.last_program_name;
    qx.con.print_formatted(msg::kFmtNotOnPath,
                           std::string(name.data(), strnlen(name.data(), name.size())).c_str());
    return;
  }
  // The system sends this to its standard error stream; here that is the message area.
  qx.con.put_string(msg::kMsgCannotRun);
  qx.con.put_string(": ");
  qx.con.put_string(dos::error_text(qx.last_start_error));
  qx.con.put_string("\r\n");
}

LineResult run_external(Qx& qx, char* line) {
  qx.con.set_window(1, 1, 80, 25);
  qx.con.set_cursor_shape(1);
  if (qx.break_was_on) qx.dos.process().set_break_checking(true);
  const char* text = line;
  if (text[0] == '*' && written_by_user(qx, text)) {  // never a name's or a value's "*"
    qx.con.show_function_key_line();
    ++text;
  }
  show_user_screen(qx);
  if (!split_words(qx, text)) {
    // Cut, the line would run what was not written: it fails as a too-long command tail does.
    record_name(qx, first_word(text));
    record_result(qx, {dos::kInvalidFunction, 0});
  } else {
    const std::string name = command_word(qx, 0);
    const std::vector<std::string> args = arguments(qx, asks_private_copy(qx, line));
    qx.con.external_program_starts();
    const dos::ProgramResult result = qx.dos.process().run_program(name, args);
    qx.con.external_program_ended();
    record_name(qx, name);
    record_result(qx, result);
    record_kept_copies(qx);
  }
  return {Flow::next, PostCommand::program_ran};
}

}  // namespace qx
