// Size arithmetic of the totals: sizes raised to cluster multiples and summed in 64 bits, the
// results saturated into the 32-bit fields.
#pragma once

#include <cstdint>
#include <limits>

namespace qx {

// `size` raised to the next multiple of `cluster_size` (a multiple, or 0, stays). A cluster
// size below 1 leaves the size as it is.
constexpr std::uint64_t cluster_rounded(std::uint64_t size, std::int64_t cluster_size) {
  if (cluster_size < 1) return size;
  const auto cluster = static_cast<std::uint64_t>(cluster_size);
  const std::uint64_t rest = size % cluster;
  return rest == 0 ? size : size + (cluster - rest);
}

// A byte count in kB (units of 1000, truncated), saturated at the 32-bit maximum.
constexpr std::uint32_t saturated_kb(std::uint64_t bytes) {
  const std::uint64_t kb = bytes / 1000;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(kb < kMax ? kb : kMax);
}

// a * b, saturated at the 64-bit maximum.
constexpr std::uint64_t saturated_product(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return a * b;
}

static_assert(cluster_rounded(1, 1024) == 1024);
static_assert(cluster_rounded(0, 1024) == 0);
static_assert(cluster_rounded(2048, 1024) == 2048);
static_assert(saturated_kb(std::uint64_t{1} << 50) == std::numeric_limits<std::uint32_t>::max());

}  // namespace qx
