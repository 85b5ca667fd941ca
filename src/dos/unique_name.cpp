/*
 * Computes a name from its arguments alone.
 */
#include "dos/unique_name.hpp"

#include <cstdio>

namespace qx::dos {

std::string unique_name(unsigned seed, unsigned serial) {
  char name[13];
  // As 7919 is odd, one seed's names repeat only after 2^24 serials.
  std::snprintf(name, sizeof name, "QX%06X.$$$", (seed + serial * 7919u) & 0xFFFFFFu);
  return name;
}

}  // namespace qx::dos
