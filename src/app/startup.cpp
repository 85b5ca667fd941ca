#include "app/idle_count.hpp"
#include "app/startup.hpp"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/dispatch.hpp"
#include "commands/key_rows_check.hpp"
#include "config/ext_file.hpp"
#include "config/key_file.hpp"
#include "core/display_options.hpp"
#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "core/title_text.hpp"
#include "panes/drive_trouble.hpp"
#include "panes/paths.hpp"
#include "panes/reader.hpp"
#include "screen/file_list.hpp"
#include "screen/message_area.hpp"
#include "screen/title_status.hpp"
#include "text/bounded_copy.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

// The DOS form of TMP must leave room for the hand-off file's name in an 80-byte path.
constexpr std::size_t kMaxTmpLength = 70;
constexpr char kHandOffName[] = "qx_bat.bat";
constexpr std::size_t kMaxShownEntry = 100;  // bytes of a drive table entry in its message

void apply_option(Qx& qx, const std::string& word) {
  if (word.size() < 2) return;
  char letter = word[1];
  if (letter == 'o' || letter == 'O') {
    char letters[256] = {};
    std::strncpy(letters, word.c_str() + 2, sizeof letters - 1);
    set_display_options(qx, letters);
  } else if (letter == 's' || letter == 'S') {
    if (word.size() > 2 && word[2] >= '0' && word[2] <= '0' + kLastSortDigit) {
      qx.sort_mode = static_cast<SortMode>(word[2] - '0');
    }
  }
}

// "X:\...\": a drive, the root and a final backslash, so that the hand-off file's name appended
// to it names a file inside the directory.
bool absolute_dir_form(const std::string& path) {
  const char d = path.empty() ? '\0' : path[0];
  const bool letter = (d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z');
  return letter && path.size() >= 3 && path[1] == ':' && path[2] == '\\' &&
         last_backslash(path) == path.size() - 1;
}

// TMP holds the hand-off file, which the launcher runs with the user's rights, and unpacked
// archive members: an existing directory named by an absolute path, that only this user can
// write. Only inside such a directory is a hand-off file that an earlier run left deleted, and
// what an extraction program of an earlier run left when qx was ended with it.
void set_tmp_dir(Qx& qx) {
  std::optional<std::string> tmp = qx.dos.process().get_env("TMP");
  if (!tmp) fatal_error(qx, msg::kErrTmpNotSet);
  if (tmp->size() > kMaxTmpLength) fatal_error(qx, msg::kErrTmpTooLong);
  if (!tmp->empty() && (*tmp)[0] == '/') {
    // The view of the environment leaves a host path on no drive as it is: what the drive
    // table cannot give is said first, then the end.
    qx.con.goto_xy(1, kScreenRows);  // where the error follows, so that it stays above it
    report_unusable_drives(qx);
    fatal_error(qx, msg::kErrTmpOnNoDrive);
  }
  if (!absolute_dir_form(*tmp)) fatal_error(qx, msg::kErrTmpNotDirectory);
  const dos::Status checked = qx.dos.process().check_private_dir_of("TMP");
  if (checked == dos::kPathNotFound) fatal_error(qx, msg::kErrTmpNotDirectory);
  if (checked != dos::kOk) fatal_error(qx, msg::kErrTmpNotPrivate);
  std::string hand_off = *tmp + kHandOffName;
  (void)qx.dos.remove_file(hand_off.c_str());  // usually there is none
  (void)qx.dos.process().remove_leftovers(tmp->c_str());   // usually none; one that stays harms nothing
  if (!text::copy_text(qx.tmp_dir, *tmp)) fatal_error(qx, msg::kErrTmpTooLong);
  if (qx.tmp_dir[0] >= 'a' && qx.tmp_dir[0] <= 'z')
    qx.tmp_dir[0] = static_cast<char>(qx.tmp_dir[0] - 'a' + 'A');
}

const char* drive_problem_text(dos::DriveTableProblem::Kind kind) {
  using Kind = dos::DriveTableProblem::Kind;
  switch (kind) {
    case Kind::not_an_entry:
      return msg::kDriveNotAnEntry;
    case Kind::letter_twice:
      return msg::kDriveLetterTwice;
    case Kind::not_absolute:
      return msg::kDriveNotAbsolute;
  }
  return msg::kDriveNotAnEntry;
}

// An entry of QX_DRIVES that is none ends the program before anything else, named with the
// reason: otherwise qx would start on other drives (or find TMP on none) without a word.
void check_drive_table(Qx& qx) {
  const std::vector<dos::DriveTableProblem> problems = qx.dos.drive_table_problems();
  if (problems.empty()) return;
  std::string entry;
  // A character Shift-JIS cannot hold becomes "_", as in names; a long entry is cut.
  (void)qx.dos.process().converter().from_utf8(problems.front().entry, entry, "_");
  entry.resize(sjis::cut_length(entry, kMaxShownEntry));
  char text[256];
  std::snprintf(text, sizeof text, msg::kFmtDriveTableError, entry.c_str(),
                drive_problem_text(problems.front().kind));
  fatal_error(qx, text);
}

// A current directory on no drive of QX_DRIVES is said as such, before the configuration files
// are looked for (their absence would be reported instead).
void check_current_dir(Qx& qx) {
  std::string dir;
  if (qx.dos.get_current_dir(0, dir) != dos::kOk) fatal_error(qx, msg::kErrNoDriveForCurrentDir);
}

}  // namespace

int apply_command_line(Qx& qx, std::span<const std::string> words) {
  int directories = 0;
  for (const std::string& word : words) {
    if (!word.empty() && (word[0] == '/' || word[0] == '-')) {
      apply_option(qx, word);
      continue;
    }
    std::string target = word;  // set_pane_dir may change its copy
    const int pane = directories == 0 ? 0 : 1;
    set_pane_dir(qx, pane, target.data());
    // A drive that cannot be used has been said why; the pane goes to TMP, as a pane does
    // whose drive goes away.
    if (names_unusable_drive(qx, target)) move_pane_to_tmp_dir(qx, pane, target[0]);
    ++directories;
  }
  return directories;
}

void prepare_screen(Qx& qx) {
  qx.con.hide_function_key_line();
  if (!qx.user_screen) {
    qx.user_screen.reset(new (std::nothrow) ScreenBuffer);
    if (!qx.user_screen) fatal_error(qx, msg::kErrNoFreeArea);
    qx.con.save_screen(*qx.user_screen);
  }
  qx.con.text_mode_25();
}

void start_up(Qx& qx, std::span<const std::string> words) {
  restore_title_text(qx);
  qx.break_was_on = qx.dos.process().break_checking();
  qx.dos.process().set_break_checking(false);
  check_drive_table(qx);
  set_tmp_dir(qx);
  check_current_dir(qx);
  qx.key_line_was_shown = qx.con.function_key_line_shown();
  read_key_file(qx);
  check_key_rows(qx);
  read_ext_file(qx);
  update_current_dir(qx);
  text::copy_text(qx.pane[0].path, qx.current_dir);
  text::copy_text(qx.pane[1].path, qx.current_dir);
  qx.same_path = true;
  qx.user_screen.reset();
  prepare_screen(qx);
  // The start key, before any pane is read: only a row with "*" can run. Its lines are echoed
  // in the message area, as every command's are.
  qx.current_key = static_cast<std::uint16_t>(kStartKey);
  enter_message_area(qx.con);
  dispatch_key(qx, qx.current_key);
  int directories = apply_command_line(qx, words);
  if (directories < 2) read_pane(qx, 1);
  // On the same directory, the listing just read is the other pane's too.
  if (directories == 0 && !qx.same_path) read_pane(qx, 0);
  compute_widths(qx);
  update_path_marks(qx);
  show_title_status(qx);
  show_file_list(qx);
  report_unusable_drives(qx);
  report_read_only_partitions(qx);
  report_config_problems(qx, {qx.key_file, qx.ext_file});
}

}  // namespace qx
