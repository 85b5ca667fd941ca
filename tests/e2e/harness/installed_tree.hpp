// An installed tree of the programs ("make install", the Debian package) started as a user
// starts it: QX.BAT found along PATH, the default drives, nothing of the build on PATH.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "e2e/harness/pty_terminal.hpp"

namespace qx::e2e {

// The README.TXT that start_installed_launcher puts into the directory it starts qx in, as
// the file list shows it.
inline constexpr const char* kInstalledTreeEntry = "README  .TXT";

// Starts QX.BAT of the tree whose programs are in `bin`, in `work`/tree with `work`/home as the
// home directory (both made here, the tree holding one README.TXT) and TMP unset, so the
// launcher makes its private one below `work`.
std::unique_ptr<PtyTerminal> start_installed_launcher(const std::filesystem::path& bin,
                                                      const std::filesystem::path& work);

// Every file and link below `root` as a path relative to it; directories are left out.
std::set<std::string> installed_files(const std::filesystem::path& root);

}  // namespace qx::e2e
