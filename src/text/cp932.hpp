// Conversion between the program's Shift-JIS (CP932) text and the host's UTF-8. The
// implementation sits behind the platform seam (text/host/); one converter is opened per
// service that converts (the DOS services, the terminal) and kept for the run.
#pragma once

#include <string>
#include <string_view>

namespace qx::cp932 {

// "？": what a character that Shift-JIS cannot hold becomes in text that is read.
inline constexpr std::string_view kFullWidthQuestion = "\x81\x48";

class Converter {
 public:
  virtual ~Converter() = default;

  // Shift-JIS to UTF-8. A byte or pair that CP932 cannot decode becomes `placeholder`
  // (one byte is consumed, two for a lead byte with a trail byte).
  virtual std::string to_utf8(std::string_view sjis, std::string_view placeholder) = 0;

  // UTF-8 to Shift-JIS. Returns false when some character cannot be held by CP932 or the
  // input is not UTF-8; every such character (or invalid byte) becomes `replacement`.
  virtual bool from_utf8(std::string_view utf8, std::string& out, std::string_view replacement) = 0;
};

}  // namespace qx::cp932
