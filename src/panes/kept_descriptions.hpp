// The lines of an old description file that "wr" writes again: those of the entries of the
// directory that the pane does not list (left out by a mask or the cut), so that writing the
// pane's descriptions never costs those of the rest of the directory.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "panes/descriptions.hpp"

namespace qx {

struct Qx;

class KeptDescriptions {
 public:
  // Reads `file`, the old description file of the current pane's directory: of each entry of
  // the directory that takes a line and that the pane does not list, the last line of its key
  // that gives a description. Lines of names the directory does not hold are left out. The
  // file is read only when such entries exist. False when the directory cannot be searched or
  // the file cannot be read whole.
  [[nodiscard]] bool read(Qx& qx, const std::string& file);

  // The lines kept, in the old file's order, without their line ends.
  std::vector<std::string_view> lines() const;

 private:
  using Key = std::array<char, kLineKeyBytes>;
  struct Kept {
    std::size_t number = 0;  // the line's number in the old file; 0: none
    std::string text;
  };

  bool find_unlisted(Qx& qx);

  std::vector<Key> keys_;   // the unlisted entries' display names, sorted
  std::vector<Kept> kept_;  // the line of each, by key
};

}  // namespace qx
