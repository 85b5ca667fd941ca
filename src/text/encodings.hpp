// The Japanese encodings a text file may be in besides UTF-8 and Shift-JIS, told apart by a
// detector made for the job and read as Shift-JIS for the screen. The implementation sits
// behind the platform seam (text/host/) and loads the detector only when it is first asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qx::encodings {

enum class Encoding : std::uint8_t {
  shift_jis,    // also every answer that is no Japanese encoding, and no answer
  euc_jp,
  iso_2022_jp,
  utf16,        // with its byte-order mark
};

class Detector {
 public:
  virtual ~Detector() = default;
  // The encoding of `bytes`, a text that is not UTF-8.
  virtual Encoding detect(std::span<const unsigned char> bytes) = 0;
  // `bytes` in `from` as Shift-JIS; a character Shift-JIS cannot hold, and a byte that is no
  // character of `from`, become `replacement` (counted in `replaced`); an incomplete last
  // character is dropped.
  virtual std::string to_sjis(Encoding from, std::span<const unsigned char> bytes,
                              std::string_view replacement, std::size_t& replaced) = 0;
};

}  // namespace qx::encodings
