// The data model of qx: every table, field width, limit and initial value of the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "console/console.hpp"
#include "dos/listed_file.hpp"
#include "text/words.hpp"

namespace qx::dos {
class DirHandle;  // dos/drive.hpp
}  // namespace qx::dos

namespace qx {

inline constexpr int kPaneEntries = 256;
inline constexpr int kBindingRows = 340;
inline constexpr std::size_t kBindingTextArea = 8140;  // the reader uses at most 8,139 bytes
inline constexpr int kHelpRows = 8;
inline constexpr int kExtRules = 26;  // 25 rules and the end slot
inline constexpr std::size_t kExtTextArea = 260;
inline constexpr std::size_t kExtractCommand = 64;
inline constexpr std::size_t kHeaderText = 68;  // 67 bytes and NUL
// The header of a directory measured by "ge": its earlier text kept in 60 bytes, then its size
// in 7 ("%6luk", or M or G).
inline constexpr std::size_t kKeptHeader = 60;
inline constexpr std::size_t kMeasuredSize = kHeaderText - 1 - kKeptHeader;
inline constexpr int kListRows = 17;

// Text fields, each with its NUL: a path of a pane or the current directory (79 characters), a
// pane's mask (15), TMP (80: the limit of 70 is start-up's), a key help row (a screen row), the
// title text (62), the date MM/DD/YY, and the name an external program was started under.
inline constexpr std::size_t kPathBytes = 80;
inline constexpr std::size_t kMaskBytes = 16;
inline constexpr std::size_t kTmpDirBytes = 81;
inline constexpr std::size_t kHelpRowBytes = kScreenColumns + 1;
inline constexpr std::size_t kTitleTextBytes = 63;
inline constexpr std::size_t kDateTextBytes = 9;
inline constexpr std::size_t kProgramNameBytes = 256;

// The widths with no display option on: the header column, and the column at which the other
// pane's list would begin, one beyond the screen (the current pane's rows take all of it).
inline constexpr std::int16_t kWidestHeader = 67;
inline constexpr std::int16_t kNoOtherColumn = kScreenColumns + 1;

inline constexpr std::uint8_t kMarkBit = 0x40;
inline constexpr std::uint8_t kEndMode = 99;  // the mode that ends the extension rules

// The mask of a pane that shows every entry, and the pattern of a search for everything.
inline constexpr char kAllFiles[] = "*.*";

// Screen attributes: ordinary text, and the vertical line between the panes' halves.
inline constexpr std::uint16_t kTextAttribute = 0x0F;
inline constexpr std::uint16_t kSeparatorAttribute = 0x803;

// Key values that no key produces: the start key, the idle key, and the launcher table's ("[L]").
inline constexpr std::int16_t kStartKey = 113;
inline constexpr std::int16_t kIdleKey = 114;
inline constexpr std::int16_t kLauncherKey = 115;
inline constexpr std::int16_t kEndRow = -1;
inline constexpr std::int16_t kContinuationRow = -2;

inline constexpr std::uint16_t kShiftKeyBit = 0x100;
inline constexpr std::uint16_t kGrphKeyBit = 0x800;
inline constexpr std::uint16_t kCtrlKeyBit = 0x1000;

struct FileEntry {
  std::uint8_t attr = 0;
  char name[9] = {};
  char ext[5] = {};
  char display_name[13] = {};
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  std::uint32_t size = 0;
  // What the listing saw under the name: a link or not, and the file shown. A copy reads that
  // file or none.
  dos::ListedFile listed;
};

struct PaneState {
  char path[kPathBytes] = {};
  char mask[kMaskBytes] = {'*', '.', '*'};  // kAllFiles
  std::int16_t cursor = 0;
  std::int16_t top = 0;
  std::int16_t entry_count = 0;
  std::int16_t file_count = 0;
  // Entries of the directory that the table could not take when it was read (a cut
  // directory): the end row shows the directory's real count.
  std::int32_t entries_left_out = 0;
  std::uint32_t total_kb = 0;
  std::uint32_t free_kb = 0;
  std::int32_t cluster_size = 1024;  // widened: a 32,768-byte cluster stays positive
  std::uint16_t path_attr = 0x0F;
  std::uint16_t drive_attr = 0x0F;
  // The directory listed, held as it was read: the names the pane shows are reached through it.
  std::shared_ptr<dos::DirHandle> held;
};

struct KeyBinding {
  std::int16_t code = kEndRow;
  char condition[5] = {};
  const char* command_text = nullptr;  // inside binding_text_area
  std::int16_t line = 0;               // its line in the key definition file, from 1
};

struct ExtRule {
  char ext[5] = {};
  std::uint8_t mode = kEndMode;
  std::uint8_t skip = 0;
  const char* label = nullptr;  // inside ext_text_area
};

// What a command leaves key dispatch to do once it has run.
enum class PostCommand : std::int16_t {
  nothing = 0,  // the screen stands as it is
  program_ran =
      1,  // an external program ran: its screen is saved, the list redrawn, its end reported
  cancelled = 2,  // the user cancelled: the screen is made ready again
};

// The orders of a pane's list; the digit of "s0" to "s6" and of the /S option.
enum class SortMode : std::int16_t {
  search_order = 0,  // as the directory search returns the entries
  name = 1,          // name, then extension
  extension = 2,     // extension, then name
  newest_first = 3,
  oldest_first = 4,
  largest_first = 5,
  smallest_first = 6,
};
inline constexpr int kLastSortDigit = 6;

// The columns between the size and the header: none, the date, or date and time. Its number
// is the count of nine-column fields the widths give up.
enum class DateColumns : std::int16_t { none = 0, date = 1, date_and_time = 2 };

struct DisplayOptions {
  bool size_column = false;                      // S
  DateColumns date_columns = DateColumns::none;  // D, T
  bool two_pane = false;                         // U: the other pane's list beside the current one
  bool attr_letters = false;                     // A: attribute letters before the header
};

// The return code word of an external program that could not be started.
inline constexpr std::int16_t kStartFailed = -1;

// Command execution: the expanded lines of one command and the words of one line.
inline constexpr std::size_t kComBuf = 8480;  // the lines and their NULs
inline constexpr int kComMax = 264;           // lines of one command
inline constexpr int kWordSlots = static_cast<int>(text::kMaxWords) + 1;  // and an empty slot
inline constexpr std::size_t kWordBuffer = 256;

struct CommandBuffer {
  // The lines one after another, each ended by a NUL, one more NUL after the last. One byte
  // more than the capacity, so that the list's final NUL always fits.
  std::array<char, kComBuf + 1> text{};
  // Beside each byte of `text`: whether the expansion inserted it (a macro's text, a
  // %NAME% value, a marked entry's path) rather than taking it from the key file or the
  // editor. The hand-off quotes exactly these spans for the shell.
  std::array<bool, kComBuf + 1> inserted{};
  std::array<std::int16_t, kComMax> lines{};  // start of each line in `text`
  std::int16_t line_count = 0;
  // The lines where "$F" stood, and the file it names (the cursor entry's full DOS path): in
  // those lines a word that is the file's name stands for a private copy of it.
  std::array<bool, kComMax> private_copy{};
  std::array<char, kPathBytes + 13> private_copy_path{};
};

struct CommandWords {
  std::array<char, kWordBuffer> buffer{};  // a copy of the line, words ended by NULs
  // Slot n is word n, or an empty text after the last word (never null once a line was
  // split). Commands may change a word in place within its length.
  std::array<char*, kWordSlots> word{};
};

using HeaderText = std::array<char, kHeaderText>;
using FileTable = std::array<FileEntry, kPaneEntries>;

}  // namespace qx
