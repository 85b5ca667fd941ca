// The non-empty items of a separated list (PATH, QX_DRIVES).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx::dos {

inline std::vector<std::string> split_list(std::string_view text, char separator) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t j = text.find(separator, i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i) out.emplace_back(text.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

}  // namespace qx::dos
