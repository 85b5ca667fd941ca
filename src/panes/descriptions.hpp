// The directory description file DIR_HEAD.QX: one CR LF line per entry, the entry's 12-column
// display name followed by its header text (at most 67 bytes; a directory may end it with a
// recorded size in kB, "%6luk", in columns 72-78). The file has the hidden and system
// attributes, so it never describes itself.
#pragma once

#include "core/state.hpp"

namespace qx {

struct Qx;

inline constexpr char kDescriptionFile[] = "DIR_HEAD.QX";

// Column layout of a description line.
inline constexpr std::size_t kLineKeyBytes = 12;    // the display name
inline constexpr std::size_t kLineBytes = 79;       // name and header text, padded and cut
inline constexpr std::size_t kLineSizeColumn = 72;  // a directory's recorded size, "%6lu"
inline constexpr std::size_t kLineSizeMark = 78;    // "k" after it
static_assert(kLineKeyBytes == sizeof(FileEntry::display_name) - 1);
static_assert(kLineBytes - kLineKeyBytes == kHeaderText - 1);
static_assert(kLineSizeMark == kLineSizeColumn + 6 && kLineSizeMark == kLineBytes - 1);

// Resets the header cache for the pane's entries (one blank for directories, labels and hidden
// entries, empty for the rest) and reads the pane's description file when it is listed with
// the hidden and system attributes.
void rebuild_header_cache(Qx& qx, int pane);

// Reads the description file of the pane, `description` being its entry, into the header
// cache: a line counts for the first entry whose display name it starts with, unless that
// entry (dated before 2000) is newer than the file. Directories take their recorded sizes.
void load_descriptions(Qx& qx, int pane, FileEntry description);

// Writes the current pane's description file ("wr"): a line for every entry that is neither a
// system file nor a label. The new file replaces the old one only once it is wholly written;
// a failure keeps the old file and ends the program. A directory or a read-only file of that
// name is left alone, and the program ends as when the file cannot be created.
void write_descriptions(Qx& qx);

}  // namespace qx
