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

// The description file as an entry of its directory: a file (not a directory or a label) of
// that display name, whatever its other attributes (a copy made by another program may have
// lost hidden and system). It never describes itself.
bool is_description_file(const FileEntry& entry);

// Whether the entry has a line in the description file: neither a system file, a label nor the
// description file itself.
bool takes_description(const FileEntry& entry);

// Resets the header cache for the pane's entries (one blank for directories, labels, hidden
// entries and the description file, empty for the rest) and reads the directory's description
// file: the listed entry when the pane lists it, otherwise the file found by its name (a mask,
// the 256-entry cut), whose own date then decides the freshness of its lines.
void rebuild_header_cache(Qx& qx, int pane);

// Reads the description file of the pane, `description` being its entry, into the header
// cache: a line counts for the first entry whose display name it starts with, unless that
// entry (dated before 2000) is newer than the file. Directories take their recorded sizes.
void load_descriptions(Qx& qx, int pane, FileEntry description);

// The header of one entry of the current pane filled again (after "ge"): its description when
// the directory's description file has one for it, otherwise empty, for the idle scan to
// extract. A description always wins over extraction.
void refill_header(Qx& qx, int index);

// Writes the current pane's description file ("wr"): a line for every entry that takes one,
// then every line of the old file whose key names an entry of the directory that the pane does
// not list (a mask, the cut), the last one of each key, in the old file's order; lines of
// names the directory no longer holds are dropped. The new file replaces the old one only once
// it is wholly written; a failure keeps the old file and ends the program. A directory or a
// read-only file of that name, or an old file that cannot be read, is left alone with a
// message, and the program goes on.
void write_descriptions(Qx& qx);

}  // namespace qx
