// What kind of data a file's first bytes are ("ELF 64-bit LSB pie executable", "gzip compressed
// data"), for files whose bytes are no text. The implementation sits behind the platform seam
// (text/host/) and opens its database only when it is first asked.
#pragma once

#include <span>
#include <string>

namespace qx::kinds {

class Describer {
 public:
  virtual ~Describer() = default;
  // A one-line description in ASCII (anything else replaced), empty when none can be given.
  virtual std::string describe(std::span<const unsigned char> first_bytes) = 0;
};

}  // namespace qx::kinds
