// The CP932 converter on glibc's iconv, with its two descriptors opened once.
#pragma once

#include "text/cp932.hpp"

namespace qx::cp932 {

class IconvConverter final : public Converter {
 public:
  // Throws std::runtime_error when the system has no CP932 conversion: the program cannot
  // show or read a single name without it, and ends with that message.
  IconvConverter();
  ~IconvConverter() override;
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  std::string to_utf8(std::string_view sjis, std::string_view placeholder) override;
  bool from_utf8(std::string_view utf8, std::string& out, std::string_view replacement) override;

 private:
  void* to_utf8_ = nullptr;    // iconv_t
  void* from_utf8_ = nullptr;  // iconv_t
};

}  // namespace qx::cp932
