/*
 * Checks which bytes is_binary_sample takes for binary and that it judges only from the read
 * position on. Samples are built in memory by sample_of, so no file is opened.
 */
#include "headers/binary_sample.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qx {
namespace {

// Bytes past kSampleBytes are dropped, while position is stored unchecked, so a caller keeps it
// within the bytes.
Sample sample_of(const std::string& bytes, std::size_t position = 0) {
  Sample s;
  s.count = std::min(bytes.size(), kSampleBytes);
  std::memcpy(s.bytes.data(), bytes.data(), s.count);
  s.position = position;
  return s;
}

TEST(BinarySample, TextIsToldFromOtherBytes) {
  const struct {
    const char* what;
    std::string bytes;
    bool binary;
  } cases[] = {
      {"empty", "", false},
      {"plain text", "Title\r\n\tBody text\x1A", false},
      {"ANSI colours", "\x1B[31mred\x1B[0m text of a screen", false},
      {"Shift-JIS text", "\x95\x5C\x8E\xA6\x83\x81\x83\x82 \xB6\xC5", false},
      {"a NUL", std::string("text\0text", 9), true},
      {"ELF", std::string("\x7F" "ELF\x02\x01\x01\0", 8), true},
      {"control bytes", "\x01\x02\x03\x04\x05\x06\x07\x08 and some text", true},
      {"one odd byte in many", "\x7F" + std::string(20, 'a'), false},
      {"broken pairs", std::string(20, '\x88') + "\x88\x0A", false},
      {"bytes no text uses", "\xFD\xFE\xFF\x80\xA0 text", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_binary_sample(sample_of(c.bytes)), c.binary) << c.what;
  }
}

TEST(BinarySample, OnlyTheBytesFromTheReadPositionCount) {
  // The explicit length keeps the four NULs, at the first of which a plain C string would end.
  // From position 4 only the 27 bytes of text are left.
  std::string bytes = std::string("\0\0\0\0", 4) + "text after a skipped prefix";
  EXPECT_TRUE(is_binary_sample(sample_of(bytes)));
  EXPECT_FALSE(is_binary_sample(sample_of(bytes, 4)));
}

}  // namespace
}  // namespace qx
