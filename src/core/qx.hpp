// Qx: the whole state of one run of the program, and the services it reaches the platform
// through. Every operation of the program is a function of it; a test can build many.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "console/console.hpp"
#include "core/config_problems.hpp"
#include "core/state.hpp"
#include "dos/clock.hpp"
#include "text/encodings.hpp"
#include "text/kinds.hpp"

// The drive table is named by declaration only: a change of the drive layer rebuilds what uses
// it, not every file that holds the state.
namespace qx::dos {
class Dos;  // dos/dos.hpp
}  // namespace qx::dos

namespace qx {

struct Qx {
  Qx(dos::Dos& dos_services, Console& console_services, dos::Clock& clock_service)
      : dos(dos_services), con(console_services), clock(clock_service) {
    for (ExtRule& rule : ext_rules) rule.label = ext_text_area.data();
  }
  Qx(const Qx&) = delete;
  Qx& operator=(const Qx&) = delete;

  dos::Dos& dos;
  Console& con;
  dos::Clock& clock;
  // Describes files whose first bytes are no text (the platform's, set by the program; none:
  // such files get the header of their bytes).
  kinds::Describer* kinds = nullptr;
  // Tells EUC-JP, ISO-2022-JP and UTF-16 texts from Shift-JIS for headers (the platform's, set
  // by the program; none: such texts are read as Shift-JIS).
  encodings::Detector* encodings = nullptr;

  // Panes.
  std::int16_t current_pane = 0;
  std::array<FileTable, 2> file_table{};
  std::array<PaneState, 2> pane{};
  std::int16_t marked_count = 0;
  std::uint32_t marked_kb = 0;
  bool same_path = false;
  char current_dir[kPathBytes] = {};
  // The copies for programs that changed and could not go back, named after the command's
  // program screen returns (Shift-JIS host paths separated by blanks, cut where it is full).
  std::array<char, 512> kept_copies{};
  // The last "cd" of the command running failed: its hand-off runs none of the user's lines,
  // which were meant for the directory not reached.
  bool cd_failed = false;
  char tmp_dir[kTmpDirBytes] = {};
  SortMode sort_mode = SortMode::name;

  // Key bindings.
  std::array<KeyBinding, kBindingRows> bindings{};
  std::array<char, kBindingTextArea> binding_text_area{};
  std::array<std::array<char, kHelpRowBytes>, kHelpRows> key_help_rows{};

  // The configuration files as last read (DOS paths) and what they held that could not be
  // taken.
  std::string key_file;
  std::string ext_file;
  ConfigProblems config_problems;

  // Extension rules.
  std::array<ExtRule, kExtRules> ext_rules{};
  std::array<char, kExtTextArea> ext_text_area{};
  char extract_command[kExtractCommand] = {};

  // Header texts of the current pane.
  std::array<HeaderText, kPaneEntries> header_cache{};
  std::int16_t header_scan_index = 0;
  // Entries whose header is to be made again: an archive whose document member was not
  // unpacked because a key came first (its member list stands in the cache meanwhile).
  std::bitset<kPaneEntries> header_retry;
  // Set by an operation that wrote over the title and status area (a failed extraction
  // program); the main loop redraws them.
  bool title_status_stale = false;

  // Whether the list, the help rows and the clock on the screen are those of the state: set by
  // the main loop's full redraw, cleared by whatever may change them (a key, the idle key, other
  // shift keys held). While it is set, a pass draws only the clock and a header just filled.
  bool list_shown = false;

  // Display options and derived widths.
  DisplayOptions display{};
  std::int16_t header_width = kWidestHeader;
  std::int16_t other_column = kNoOtherColumn;

  // Key and idle state.
  std::uint16_t current_key = 0;
  std::int16_t idle_minutes = 0;
  char last_minute_digit = 0;
  char date_text[kDateTextBytes] = {};

  // Command execution.
  CommandBuffer com_buf{};
  CommandWords command_words{};
  // The answer A to a copy's question before it replaces a file: the rest of the command's
  // copies replace without asking. Cleared when a command starts to run.
  bool replace_rest = false;

  // Command results.
  std::int16_t last_exit_status = 0;
  std::int16_t last_start_error = 0;
  std::array<char, kProgramNameBytes> last_program_name{};

  // Start-up state.
  std::array<char, kTitleTextBytes> title_text{};
  bool break_was_on = false;
  bool key_line_was_shown = false;
  std::unique_ptr<ScreenBuffer> user_screen;
  // The text of the error that ended the program, for a caller that shows it elsewhere.
  std::string end_text;
};

}  // namespace qx
