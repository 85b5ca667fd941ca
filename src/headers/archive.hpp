// The header of an LZH archive: first the list of its members' names, then the filtered text
// of one member that looks like a document, unpacked into the temporary directory by the
// extraction program of the extension table file.
#pragma once

#include <string>

#include "core/state.hpp"

namespace qx {

struct Qx;

// Makes the header of the archive `entry` at `path` and stores it in `target`. May write a
// message, start the extraction program on the program's own screen (its output goes to the
// message area), create and delete one file in the temporary directory, and report through
// `title_status_stale` that the title and status area need a redraw when the program fails.
// False when a key came while the extraction program ran: the program was ended, the member
// list stands as the header, and the header is to be made again later.
bool extract_archive_header(Qx& qx, const FileEntry& entry, const std::string& path,
                            HeaderText& target);

}  // namespace qx
