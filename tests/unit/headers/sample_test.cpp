#include "headers/sample.hpp"

#include <gtest/gtest.h>

#include <string>

#include "header_samples.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx {
namespace {

std::string converted(const std::string& bytes, std::size_t position = 0) {
  cp932::IconvConverter conv;
  Sample sample = test::sample_of(bytes, position);
  convert_sample_text(conv, nullptr, sample);
  return std::string(reinterpret_cast<const char*>(sample.bytes.data()), sample.count);
}

TEST(Utf8Sample, IsConvertedToShiftJisFromThePosition) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97\n", "\x8C\xA9\x8F\x6F\x82\xB5\n"},  // 見出し
      {"\xEF\xBD\xB1 x", "\xB1 x"},                                              // half-width ｱ
      {"\xE3\x81\x82\xE3\x81", "\x82\xA0"},                  // あ and half a character
      {"\xE3\x81\x82\xF0\x9F\x98\x80", "\x82\xA0\x81\x48"},  // an emoji becomes ？
      {"plain ascii", "plain ascii"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                            // no 3-byte character
      {"\x8C\xA9\x8F\x6F\x82\xB5", "\x8C\xA9\x8F\x6F\x82\xB5"},  // Shift-JIS stays
      {"\xEF\xBB\xBFReadme", "Readme"},                          // a byte-order mark is dropped
      {"\xEF\xBB\xBF\xE3\x81\x82", "\x82\xA0"},
  };
  for (const auto& [bytes, result] : cases) EXPECT_EQ(converted(bytes), result) << bytes;
  // A binary prefix passed over by a rule's skip is left alone.
  EXPECT_EQ(converted("\xFF\xFE\x01\x02\xE3\x81\x82", 4), "\xFF\xFE\x01\x02\x82\xA0");
}

}  // namespace
}  // namespace qx
