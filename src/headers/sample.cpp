/*
 * Converts the unread part of a sample in place; the result goes through a separate string because
 * text points into the sample's own bytes.
 */
#include "headers/sample.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "text/cp932.hpp"
#include "text/utf8.hpp"

namespace qx {

void convert_utf8_sample(cp932::Converter& converter, Sample& sample) {
  // The position must not be past count, or the length wraps.
  std::string_view text(reinterpret_cast<const char*>(sample.bytes.data()) + sample.position,
                        sample.count - sample.position);
  const bool marked = text.starts_with(utf8::kByteOrderMark);
  if (!marked && !utf8::looks_like_text(text)) return;
  text = utf8::without_bom(text);
  text.remove_suffix(utf8::incomplete_tail(text));
  std::string converted;
  // A character Shift-JIS cannot hold is shown as the replacement: the header stays readable.
  (void)converter.from_utf8(text, converted, cp932::kFullWidthQuestion);
  // The converted text may differ in length, so it is capped at the room after position and count
  // is set anew.
  std::size_t n = std::min(converted.size(), kSampleBytes - sample.position);
  std::memcpy(sample.bytes.data() + sample.position, converted.data(), n);
  sample.count = sample.position + n;
}

}  // namespace qx
