// The destination directory and the directories below it that members are unpacked into.
#pragma once

#include <span>
#include <string>

#include "dos/host/unique_fd.hpp"

namespace qxlha {

// Opens the destination that the command line names (the user named it, so a link to it is
// followed); invalid with errno set when it cannot be opened as a directory.
qx::dos::host::UniqueFd open_destination(const std::string& path);

// Opens the directories `parts` one below the other under `dir_fd`, making those that are
// missing. A part that is a link, or no directory, is never passed through: then invalid, with
// errno ELOOP (a link) or ENOTDIR (another file); another errno when a directory cannot be made.
qx::dos::host::UniqueFd open_below(int dir_fd, std::span<const std::string> parts);

// The entry `name` of the directory is a directory itself (not a link to one).
bool is_directory_entry(int dir_fd, const std::string& name);

}  // namespace qxlha
