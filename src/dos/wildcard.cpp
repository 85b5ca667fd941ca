#include "dos/wildcard.hpp"

namespace qx::dos {
namespace {

constexpr std::size_t kBase = 8;
constexpr std::size_t kExt = 3;

// Lays out one part into `out` (size `width`); '*' fills the rest with '?' when `wild`.
void lay_out(std::string_view part, char* out, std::size_t width, bool wild) {
  std::size_t i = 0;
  for (; i < width && i < part.size(); ++i) {
    if (wild && part[i] == '*') {
      for (; i < width; ++i) out[i] = '?';
      return;
    }
    out[i] = part[i];
  }
  for (; i < width; ++i) out[i] = ' ';
}

// The 11-byte form of a name or pattern; "." and ".." are names of their own.
std::array<char, 11> fcb_form(std::string_view text, bool wild) {
  std::array<char, 11> fcb{};
  std::size_t dot = text == "." || text == ".." ? std::string_view::npos : text.find('.');
  lay_out(text.substr(0, dot), fcb.data(), kBase, wild);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  lay_out(ext, fcb.data() + kBase, kExt, wild);
  return fcb;
}

}  // namespace

Wildcard::Wildcard(std::string_view pattern) : fcb_(fcb_form(pattern, true)) {}

bool Wildcard::matches(std::string_view name) const {
  std::array<char, 11> n = fcb_form(name, false);
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (fcb_[i] != '?' && fcb_[i] != n[i]) return false;
  }
  return true;
}

bool has_wildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace qx::dos
