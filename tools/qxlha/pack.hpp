// The packing command: files and directory trees into a new LZH archive.
#pragma once

#include <span>
#include <string>

namespace qxlha {

struct PackOptions {
  int level = 1;         // of the member headers: 0, 1 or 2
  bool replace = false;  // an existing archive of the name is replaced
  bool append = false;   // the members go after those of an existing archive of the name
};

// "a": every file named (stored under its own name, without the directories above it), and
// every file below every directory named (stored below the directory's name; in byte order of
// the names, links and special files left out with a message), packed -lh5- (stored -lh0- where
// packing does not make it smaller) into a new archive, which takes its name only when it is
// whole. 0 when every file went in, 1 otherwise, with a message for each failure; no archive
// (and the one that was there as it was) when no file went in.
int pack_files(const PackOptions& options, const std::string& archive,
               std::span<const std::string> files);

}  // namespace qxlha
