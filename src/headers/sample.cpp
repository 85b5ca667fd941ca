#include "headers/sample.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "headers/binary_sample.hpp"
#include "text/cp932.hpp"
#include "text/japanese_bytes.hpp"
#include "text/utf8.hpp"

namespace qx {
namespace {

// A converted text may hold one unreadable character in this many bytes (about one in ten
// characters of two bytes).
constexpr std::size_t kUnreadableShare = 20;

bool starts_utf16(std::string_view text) {
  return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
}

// The encoding of a sample that is not UTF-8, as far as it needs asking.
encodings::Encoding encoding_of(encodings::Detector& detector, const Sample& sample,
                                std::string_view text) {
  using encodings::Encoding;
  const bool utf16 = starts_utf16(text);
  if (!utf16) {
    if (const auto decided = encodings::decided_by_bytes(text)) return *decided;
    if (is_binary_sample(sample)) return Encoding::shift_jis;
  }
  const Encoding found =
      detector.detect(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
  // UTF-16 is taken only with its mark: without one, bytes of no text read the same way.
  return (found == Encoding::utf16) == utf16 ? found : Encoding::shift_jis;
}

void replace_text(Sample& sample, std::string_view converted) {
  const std::size_t n = std::min(converted.size(), kSampleBytes - sample.position);
  std::memcpy(sample.bytes.data() + sample.position, converted.data(), n);
  sample.count = sample.position + n;
}

}  // namespace

void convert_sample_text(cp932::Converter& converter, encodings::Detector* detector,
                         Sample& sample) {
  std::string_view text(reinterpret_cast<const char*>(sample.bytes.data()) + sample.position,
                        sample.count - sample.position);
  std::string converted;
  if (text.starts_with(utf8::kByteOrderMark) || utf8::looks_like_text(text)) {
    text = utf8::without_bom(text);
    text.remove_suffix(utf8::incomplete_tail(text));
    // A character Shift-JIS cannot hold is shown as the replacement: the header stays readable.
    (void)converter.from_utf8(text, converted, cp932::kFullWidthQuestion);
    replace_text(sample, converted);
    return;
  }
  if (detector == nullptr) return;
  const encodings::Encoding encoding = encoding_of(*detector, sample, text);
  if (encoding == encodings::Encoding::shift_jis) return;
  std::size_t replaced = 0;
  std::string_view result;
  // EUC-JP by its arithmetic, straight into a buffer on the stack; the others by the detector's
  // conversions.
  std::array<char, 2 * kSampleBytes> euc;
  if (encoding == encodings::Encoding::euc_jp) {
    result = {euc.data(), encodings::euc_to_sjis(text, euc, cp932::kFullWidthQuestion, replaced)};
  } else {
    converted = detector->to_sjis(
        encoding, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
        cp932::kFullWidthQuestion, replaced);
    result = converted;
  }
  // Bytes that are mostly no characters of that encoding are no text of it (a file of data
  // that happens to begin with a byte-order mark): they stay as they are.
  if (replaced * kUnreadableShare > text.size()) return;
  replace_text(sample, result);
}

}  // namespace qx
