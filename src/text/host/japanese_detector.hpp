// The encoding detector on libuchardet, opened at the first text that needs it (a run that
// meets only UTF-8 and Shift-JIS never maps it), and the conversions on iconv.
#pragma once

#include <array>
#include <memory>

#include "text/encodings.hpp"
#include "text/host/lazy_library.hpp"

namespace qx::encodings {

class JapaneseDetector final : public Detector {
 public:
  JapaneseDetector();
  ~JapaneseDetector() override;
  JapaneseDetector(const JapaneseDetector&) = delete;
  JapaneseDetector& operator=(const JapaneseDetector&) = delete;

  Encoding detect(std::span<const unsigned char> bytes) override;
  std::string to_sjis(Encoding from, std::span<const unsigned char> bytes,
                      std::string_view replacement, std::size_t& replaced) override;
  bool loaded() const { return module_.opened(); }

 private:
  struct Library;
  bool load();

  host::LazyLibrary module_{"libuchardet.so.0"};
  void* handle_ = nullptr;  // uchardet_t, reset for every text
  std::unique_ptr<Library> library_;
  bool failed_ = false;     // the library could not be loaded: never tried again
  std::array<void*, 4> to_sjis_{};  // iconv_t by Encoding, opened at first use
};

}  // namespace qx::encodings
