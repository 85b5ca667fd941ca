// DOS paths as text: parsing (Shift-JIS aware: a trail byte 0x5C is no separator), resolving
// against a drive's current directory, and writing them back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dos/errors.hpp"

namespace qx::dos {

// Path limits: a directory path with its final backslash, and a file path.
inline constexpr std::size_t kMaxDirPath = 79;
inline constexpr std::size_t kMaxFilePath = 127;

struct DosPath {
  int drive = -1;                  // 0 = A; -1 when the path names no drive
  bool rooted = false;             // begins with a backslash after the drive
  std::vector<std::string> parts;  // the components as written, case kept
};

// False for an empty path or a drive part that is no letter.
bool parse_dos_path(std::string_view path, DosPath& out);

// The absolute components, upper-cased (a-z only): `cwd` first unless rooted; "." dropped,
// ".." taking one away. False when ".." climbs above the root.
bool absolute_parts(const DosPath& path, const std::vector<std::string>& cwd,
                    std::vector<std::string>& out);

// How the last component of a path is taken: a name that is looked up as written, or a name to
// be made, cut to 8.3 as DOS cuts it (so a file that has the cut name is that file).
enum class LastName { as_written, to_make };

// A path resolved on its drive: the absolute components (upper-cased) and the last one as
// written (case kept, cut when it is to be made; empty for the root).
struct ResolvedPath {
  std::vector<std::string> parts;
  std::string given;
};

// The DOS rules of a path, the same on every drive: the components against the drive's current
// directory `cwd`, the path limit, the 8.3 cut of a name to be made. 3 for a path that climbs
// above the root or is longer than a file path may be. Which drive `drive` names, and whether
// it has one, is the caller's.
Status resolve_dos_path(const DosPath& path, int drive, const std::vector<std::string>& cwd,
                        LastName last, ResolvedPath& out);

// A search pattern split: the directory part (`dir`, its components as written) and the name
// pattern of the last component, upper-cased. 3 for no path, 18 for a pattern that names no
// entry (a drive alone).
Status split_search(const char* pattern, DosPath& dir, std::string& name);

// The directory of a search on its drive: its absolute components, within the directory path
// limit (3 otherwise, or for a path that climbs above the root).
Status resolve_search_dir(const DosPath& dir, int drive, const std::vector<std::string>& cwd,
                          std::vector<std::string>& parts);

// "X:\" for the root, "X:\DIR\SUB" otherwise.
std::string dos_path_text(int drive, const std::vector<std::string>& parts);

// Upper-cases a copy (a-z only, never a trail byte).
std::string upper_dos(std::string_view text);

// A file path's directory part with its final backslash ("A:\DIR\", "A:", or empty for a bare
// name) and the 8.3 name it ends in, cut and upper-cased as DOS takes it. False when the path
// ends in no name.
bool split_file_path(std::string_view path, std::string& dir, std::string& name);

// True when the text holds a backslash that is no trail byte.
bool has_backslash(std::string_view text);

// True when the text's last character is a backslash (not the trail byte of a double-byte
// character such as 0x83 0x5C).
bool ends_in_backslash(std::string_view text);

}  // namespace qx::dos
