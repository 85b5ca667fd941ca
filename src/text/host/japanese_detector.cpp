/*
 * Guesses a text's encoding with uchardet and turns text of a given encoding into Shift-JIS.
 * Detection goes through load(), which resolves the library's functions and creates one detector
 * that later texts reuse. Conversion needs none of that: Shift-JIS is copied, EUC-JP goes to
 * euc_to_sjis, and the other two use iconv descriptors cached by Encoding value.
 */
#include "text/host/japanese_detector.hpp"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "text/japanese_bytes.hpp"

namespace qx::encodings {
namespace {

// What each encoding is called by iconv; Shift-JIS needs no conversion, EUC-JP its arithmetic.
constexpr std::array<const char*, 4> kIconvNames = {nullptr, nullptr, "ISO-2022-JP-3", "UTF-16"};

iconv_t as_iconv(void* p) { return static_cast<iconv_t>(p); }
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

std::string_view as_text(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Encoding from_answer(std::string_view name) {
  if (name == "EUC-JP") return Encoding::euc_jp;
  if (name == "ISO-2022-JP") return Encoding::iso_2022_jp;
  if (name == "UTF-16") return Encoding::utf16;
  return Encoding::shift_jis;
}

}  // namespace

// The library's functions, typed by its own header, resolved when it is first needed.
struct JapaneseDetector::Library {
  decltype(&uchardet_new) create = nullptr;
  decltype(&uchardet_delete) destroy = nullptr;
  decltype(&uchardet_handle_data) handle_data = nullptr;
  decltype(&uchardet_data_end) data_end = nullptr;
  decltype(&uchardet_reset) reset = nullptr;
  decltype(&uchardet_get_charset) charset = nullptr;
};

JapaneseDetector::JapaneseDetector() = default;

JapaneseDetector::~JapaneseDetector() {
  // This runs before module_ is destroyed, so the library's code is still mapped. A non-null
  // handle_ implies that library_ is set.
  if (handle_ != nullptr) library_->destroy(static_cast<uchardet_t>(handle_));
  for (void* cd : to_sjis_) {
    // A slot is null when never used and kNoIconv after a failed open; neither may reach
    // iconv_close.
    if (cd != nullptr && as_iconv(cd) != kNoIconv) iconv_close(as_iconv(cd));
  }
}

bool JapaneseDetector::load() {
  if (handle_ != nullptr) return true;
  if (failed_) return false;
  // Set before the lookups so that the early return for a missing function leaves it set; only a
  // created detector clears it.
  failed_ = true;
  auto library = std::make_unique<Library>();
  library->create = module_.function<decltype(&uchardet_new)>("uchardet_new");
  library->destroy = module_.function<decltype(&uchardet_delete)>("uchardet_delete");
  library->handle_data = module_.function<decltype(&uchardet_handle_data)>("uchardet_handle_data");
  library->data_end = module_.function<decltype(&uchardet_data_end)>("uchardet_data_end");
  library->reset = module_.function<decltype(&uchardet_reset)>("uchardet_reset");
  library->charset = module_.function<decltype(&uchardet_get_charset)>("uchardet_get_charset");
  if (library->create == nullptr || library->destroy == nullptr ||
      library->handle_data == nullptr || library->data_end == nullptr ||
      library->reset == nullptr || library->charset == nullptr) {
    return false;
  }
  library_ = std::move(library);
  handle_ = library_->create();
  failed_ = handle_ == nullptr;
  return !failed_;
}

Encoding JapaneseDetector::detect(std::span<const unsigned char> bytes) {
  if (bytes.empty() || !load()) return Encoding::shift_jis;
  const auto detector = static_cast<uchardet_t>(handle_);
  // The detector keeps state between calls; without the reset the previous text would affect this
  // answer.
  library_->reset(detector);
  if (library_->handle_data(detector, reinterpret_cast<const char*>(bytes.data()), bytes.size()) !=
      0) {
    return Encoding::shift_jis;
  }
  // The answer is settled only once the end of the data is announced, so this precedes charset.
  library_->data_end(detector);
  const char* answer = library_->charset(detector);
  return answer == nullptr ? Encoding::shift_jis : from_answer(answer);
}

std::string JapaneseDetector::to_sjis(Encoding from, std::span<const unsigned char> bytes,
                                      std::string_view replacement, std::size_t& replaced) {
  const auto index = static_cast<std::size_t>(from);
  std::string out;
  replaced = 0;
  if (from == Encoding::shift_jis || index >= to_sjis_.size()) {
    out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return out;
  }
  if (from == Encoding::euc_jp) return euc_to_sjis(as_text(bytes), replacement, replaced);
  // kNoIconv is stored too, so a failed open is not retried and later calls return an empty text
  // with `replaced` at 0.
  if (to_sjis_[index] == nullptr) to_sjis_[index] = iconv_open("CP932", kIconvNames[index]);
  const iconv_t cd = as_iconv(to_sjis_[index]);
  if (cd == kNoIconv) return out;
  // Puts the kept descriptor back in its initial state: an earlier text may have left an
  // escape-selected character set active.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // A byte that cannot be read is one unit of the encoding: two bytes of UTF-16, one elsewhere.
  const std::size_t unit = from == Encoding::utf16 ? 2 : 1;
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  std::size_t in_left = bytes.size();
  char buffer[256];
  while (in_left > 0) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
    if (result != static_cast<std::size_t>(-1)) break;
    // A full buffer only means another round: its bytes are already in `out`, and `in` has moved
    // past what was converted.
    if (errno == E2BIG) continue;
    if (errno != EILSEQ) break;  // EINVAL: an incomplete character at the end
    out.append(replacement);
    ++replaced;
    // iconv leaves `in` at the offending input, so skipping at least one byte keeps the loop
    // moving. The limit stops in_left from wrapping: with 1 byte left and a unit of 2, it skips 1.
    const std::size_t skip = in_left < unit ? in_left : unit;
    in += skip;
    in_left -= skip;
  }
  return out;
}

}  // namespace qx::encodings
