// The drive table: drive letters mapped to host directories (QX_DRIVES), their volume labels
// (QX_LABELS) and each drive's DOS current directory.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos.hpp"

namespace qx::dos::host {

struct Drive {
  std::string root;              // canonical host directory
  std::string label;             // the label's DOS form ("MYDISKLA.BEL"), or empty
  std::vector<std::string> cwd;  // the DOS current directory's components
};

using Drives = std::array<std::optional<Drive>, 26>;

// "A=/home/me;Z=/": drive numbers (0 = A) and values; entries without a letter and '=' are
// skipped, and a letter given twice keeps its first value. The skipped entries are added to
// `skipped` when it is given.
std::vector<std::pair<int, std::string>> parse_drive_list(
    std::string_view text, std::vector<DriveTableProblem>* skipped = nullptr);

// The drive whose root is the longest prefix of the canonical host path, and the host
// components below that root. False when no drive holds the path.
bool locate_host_path(const Drives& drives, std::string_view host, int& drive,
                      std::vector<std::string>& rest);

// Host path helpers: `dir` joined with `name`; a path made absolute and free of ".", ".."
// and doubled slashes (lexically); the canonical form (links resolved) of an existing path,
// else of its longest existing parent followed by the rest.
std::string join_host(std::string_view dir, std::string_view name);
std::string normalize_host(std::string_view path);
std::string canonical_host(std::string_view path);

// What an existing host path is (links followed): nothing, a directory, or anything else.
enum class HostEntry { missing, directory, other };
HostEntry host_entry(const std::string& path);

}  // namespace qx::dos::host
