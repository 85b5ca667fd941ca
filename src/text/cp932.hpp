// Conversion between the program's Shift-JIS (CP932) text and the host's UTF-8, through iconv.
#pragma once

#include <string>
#include <string_view>

namespace qx::cp932 {

// Owns the two iconv descriptors; one per subsystem that converts (not copyable).
class Converter {
 public:
  Converter();
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Shift-JIS to UTF-8. A byte or pair that CP932 cannot decode becomes `placeholder`
  // (one byte is consumed, two for a lead byte with a trail byte).
  std::string to_utf8(std::string_view sjis, std::string_view placeholder);

  // UTF-8 to Shift-JIS. Returns false when some character cannot be held by CP932 or the
  // input is not UTF-8; every such character (or invalid byte) becomes `replacement`.
  bool from_utf8(std::string_view utf8, std::string& out, std::string_view replacement);

 private:
  void* to_utf8_ = nullptr;    // iconv_t
  void* from_utf8_ = nullptr;  // iconv_t
};

// True when `bytes`, up to its last complete character, is valid UTF-8 holding at least one
// character of three bytes or more: such text is converted to CP932 when it is read.
bool looks_like_utf8_text(std::string_view bytes);

}  // namespace qx::cp932
