// Where the members of an existing archive end, so that more can be added after them.
#pragma once

#include <sys/types.h>

#include <optional>

namespace qxlha {

// Walks the member headers of the archive open as `fd` from its start (levels 0 to 3): the
// offset of its end mark (or of the file's end when the mark is missing), or nothing when a
// header is no member header or a member reaches past the file.
std::optional<off_t> members_end(int fd);

}  // namespace qxlha
