// The CP932 converter of glibc's iconv. Decoding goes by a table that iconv gives when the
// program is built (so that a start maps no iconv module for the screen's text); encoding
// opens iconv's descriptor at the first text that is not ASCII, and keeps it.
#pragma once

#include "text/cp932.hpp"

namespace qx::cp932 {

class IconvConverter final : public Converter {
 public:
  IconvConverter() = default;
  ~IconvConverter() override;
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  std::string to_utf8(std::string_view sjis, std::string_view placeholder) override;
  // Throws std::runtime_error when the system has no CP932 conversion: the program cannot
  // read a single name without it, and ends with that message.
  bool from_utf8(std::string_view utf8, std::string& out, std::string_view replacement) override;

 private:
  void open_encoder();

  void* from_utf8_ = nullptr;  // iconv_t, opened at the first use
};

}  // namespace qx::cp932
