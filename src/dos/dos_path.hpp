// DOS paths as text: parsing (Shift-JIS aware: a trail byte 0x5C is no separator), resolving
// against a drive's current directory, and writing them back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx::dos {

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
