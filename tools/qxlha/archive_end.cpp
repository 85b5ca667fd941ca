/*
 * Finds where an archive's members end by hopping from header to header with pread, which leaves
 * the descriptor's file position alone. Packed data is skipped by its stated size and not read.
 */
#include "archive_end.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>

namespace qxlha {
namespace {

constexpr std::size_t kFixedBytes = 28;  // through a level-3 header's whole size

std::uint64_t little_endian(const unsigned char* p, int width) {
  std::uint64_t value = 0;
  for (int i = width; i > 0; --i) value = value << 8 | p[i - 1];
  return value;
}

}  // namespace

std::optional<off_t> members_end(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t at = 0;
  std::array<unsigned char, kFixedBytes> h{};
  while (true) {
    // An empty file has no end to give: it falls through to the short read below.
    if (at == size && at > 0) return static_cast<off_t>(at);
    ssize_t n = pread(fd, h.data(), h.size(), static_cast<off_t>(at));
    if (n >= 1 && h[0] == 0) return static_cast<off_t>(at);
    if (n < static_cast<ssize_t>(h.size()) || h[2] != '-' || h[6] != '-') return std::nullopt;
    const std::uint64_t packed = little_endian(&h[7], 4);
    std::uint64_t header = 0;
    switch (h[20]) {
      case 0:
      // The size byte leaves out the first two bytes, so 32 means a 34-byte header.
      case 1: header = h[0] + 2u; break;
      case 2: header = little_endian(&h[0], 2); break;
      case 3: header = little_endian(&h[24], 4); break;
      default: return std::nullopt;
    }
    // The lower bound also makes each pass move forward, so the loop ends.
    if (header < 22 || at + header + packed > size) return std::nullopt;
    at += header + packed;
  }
}

}  // namespace qxlha
