// Copies of NUL-terminated texts into fixed arrays that check the room where they copy: the
// destination is taken by reference with its size, a text that does not fit is refused and
// leaves the destination as it was, and a copy between arrays whose sizes are known is checked
// when it is compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace qx::text {

// `source` and a NUL into `dest`; false, `dest` unchanged, when they do not fit.
template <std::size_t N>
[[nodiscard]] bool copy_text(char (&dest)[N], std::string_view source) {
  if (source.size() >= N) return false;
  std::memcpy(dest, source.data(), source.size());
  dest[source.size()] = '\0';
  return true;
}

template <std::size_t N>
[[nodiscard]] bool copy_text(std::array<char, N>& dest, std::string_view source) {
  if (source.size() >= N) return false;
  std::memcpy(dest.data(), source.data(), source.size());
  dest[source.size()] = '\0';
  return true;
}

// The text of the array `source` (a literal, or a field that holds a NUL-terminated text) into
// an array at least as large: it always fits.
template <std::size_t N, std::size_t M>
void copy_text(char (&dest)[N], const char (&source)[M]) {
  static_assert(M <= N, "the destination is smaller than the source");
  const std::size_t length = strnlen(source, M);
  const std::size_t n = length < N ? length : N - 1;
  std::memcpy(dest, source, n);
  dest[n] = '\0';
}

}  // namespace qx::text
