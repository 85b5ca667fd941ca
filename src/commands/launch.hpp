// Starting the program bound to a file's extension ("lz"). The rows of key code 115, "[L]" in
// the key file, are raised by no key: they are a table of programs by extension. The first
// file of a directory that one of them fits is opened with that row's program.
#pragma once

#include <array>
#include <cstddef>

#include "commands/internal.hpp"

namespace qx {

struct Qx;

inline constexpr int kLaunchEntries = 100;       // the walk looks at this many entries
inline constexpr std::size_t kLaunchLine = 256;  // the longest line started, and its NUL

struct LaunchFile {
  char name[9] = {};  // the part of the name before its first dot
  char ext[5] = {};   // from the first dot on, dot included; empty without a dot
};

// The files among the first 100 entries that a search for `dir` followed by "*.*" finds, in
// the search order; directories are passed over. Nothing is inserted between `dir` and the
// pattern: a `dir` without its final backslash, such as A:\TMP, searches A:\TMP*.*.
struct LaunchFiles {
  std::array<LaunchFile, kLaunchEntries> file{};
  int count = 0;
};
LaunchFiles list_launch_files(Qx& qx, const char* dir);

enum class LaunchChoice {
  no_rows,          // no row of code 115: nothing to say
  no_fitting_file,  // "\r\n該当ﾌｧｲﾙありません"
  too_long,         // the line would not fit a command line
  line,             // `line` holds the line to start
};

// The first row of code 115 and its continuation rows, in file order, each against the files
// in search order: the first file whose extension equals the row's condition gives the line,
// the row's command text (no macros expanded), a blank, and the file's path: the directory
// part of `dir` (up to its last backslash, or its drive), the name and the extension.
LaunchChoice choose_launch_line(Qx& qx, const char* dir, std::array<char, kLaunchLine>& line);

// "lz" with its argument: the chosen line runs as an external program line.
LineResult launch_by_extension(Qx& qx, const char* dir);

}  // namespace qx
