// The encoding detector on libuchardet, opened with dlopen at the first text that needs it
// (a run that meets only UTF-8 and Shift-JIS never maps it), and the conversions on iconv.
#pragma once

#include <array>

#include "text/encodings.hpp"

namespace qx::encodings {

class JapaneseDetector final : public Detector {
 public:
  JapaneseDetector() = default;
  ~JapaneseDetector() override;
  JapaneseDetector(const JapaneseDetector&) = delete;
  JapaneseDetector& operator=(const JapaneseDetector&) = delete;

  Encoding detect(std::span<const unsigned char> bytes) override;
  std::string to_sjis(Encoding from, std::span<const unsigned char> bytes,
                      std::string_view replacement, std::size_t& replaced) override;
  bool loaded() const { return handle_ != nullptr; }

 private:
  struct Library;
  bool load();

  void* module_ = nullptr;  // the dlopen handle of libuchardet
  void* handle_ = nullptr;  // uchardet_t, reset for every text
  Library* library_ = nullptr;
  bool failed_ = false;     // the library could not be loaded: never tried again
  std::array<void*, 4> to_sjis_{};  // iconv_t by Encoding, opened at first use
};

}  // namespace qx::encodings
