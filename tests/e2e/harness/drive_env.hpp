// The environment that starts qx on a test's own tree: drive A: is the tree (further drives
// may follow), TMP its tmp/ folder, PATH the folders named and then the system's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qx::e2e {

// QX_DRIVES, PATH and TMP as NAME=value words for PtyTerminal's options. `more_drives` is
// added after A:'s entry as it stands (";Z=/").
std::vector<std::string> drive_environment(const std::filesystem::path& root,
                                           const std::vector<std::string>& path_first,
                                           const std::string& more_drives = "");

}  // namespace qx::e2e
