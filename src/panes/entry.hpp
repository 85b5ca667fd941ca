// A file table entry from what the directory search found.
#pragma once

#include <string_view>

#include "core/state.hpp"
#include "dos/dos.hpp"

namespace qx {

// The entry for a search record: name up to the first dot (8 bytes at most), the dot and what
// follows (4 bytes at most), the 12-column display name, date, time, size (0 for directories).
// The mark bit is never set.
FileEntry make_entry(const dos::FindRecord& found);

// Whether a found entry is the directory "." or "..", which a listing leaves out.
bool is_dot_entry(const dos::FindRecord& found);

// The entry's name followed by its extension, as the search gave it ("README.TXT").
bool entry_name_is(const FileEntry& entry, std::string_view full_name);

}  // namespace qx
