// The code lengths of the packer's Huffman blocks: at most 16 bits, a complete prefix code
// (the Kraft sum exactly one, as an LZH decoder's table needs), frequent symbols never longer
// than rare ones.
#include "huffman.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxlha {
namespace {

TEST(Huffman, LengthsAreLimitedCompleteAndOrdered) {
  // Fibonacci frequencies make the most lopsided Huffman tree, since each merge joins the sum so
  // far with the next symbol. With 30 of them the unlimited depth passes 16, so the length limit
  // has to act.
  std::vector<std::uint32_t> fibonacci = {1, 1};
  while (fibonacci.size() < 30) fibonacci.push_back(fibonacci.end()[-1] + fibonacci.end()[-2]);
  const struct {
    const char* what;
    std::vector<std::uint32_t> freq;
  } cases[] = {
      {"two symbols", {5, 0, 7}},
      {"even", std::vector<std::uint32_t>(510, 3)},
      {"Fibonacci, 30 deep unlimited", fibonacci},
      {"one frequent, many rare", [] {
         std::vector<std::uint32_t> f(510, 1);
         f[32] = 60000;
         return f;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> lengths(c.freq.size());
    // -1 means that at least two symbols are in use and the lengths describe a real code.
    ASSERT_EQ(make_lengths(c.freq, lengths), -1);
    std::uint64_t kraft = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      EXPECT_LE(lengths[i], kMaxCodeLength);
      EXPECT_EQ(lengths[i] == 0, c.freq[i] == 0) << i;
      // The Kraft sum in units of 2^-kMaxCodeLength, which keeps it an exact integer: for {5, 0,
      // 7} two 1-bit codes add 32768 each and give 65536.
      if (lengths[i] != 0) kraft += std::uint64_t{1} << (kMaxCodeLength - lengths[i]);
      for (std::size_t j = 0; j < lengths.size(); ++j) {
        // Unused symbols are left out as the rarer one, because their length 0 would be below
        // every real length.
        if (c.freq[i] > c.freq[j] && c.freq[j] != 0) {
          EXPECT_LE(lengths[i], lengths[j]);
        }
      }
    }
    EXPECT_EQ(kraft, std::uint64_t{1} << kMaxCodeLength);

    // Canonical codes: no code is the prefix of another.
    std::vector<std::uint16_t> codes(lengths.size());
    make_codes(lengths, codes);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      std::string w;
      // The code sits in the low lengths[i] bits, written here highest bit first. An unused symbol
      // gives an empty word, which would be a prefix of every other, so it is dropped.
      for (int b = lengths[i] - 1; b >= 0; --b) w.push_back(codes[i] >> b & 1 ? '1' : '0');
      if (!w.empty()) words.push_back(w);
    }
    for (const std::string& a : words) {
      for (const std::string& b : words) {
        // Compared by address, not by value, so that two symbols sharing one code still fail.
        if (&a != &b) {
          EXPECT_FALSE(b.starts_with(a)) << a << " " << b;
        }
      }
    }
  }
}

TEST(Huffman, FewerThanTwoSymbolsNeedNoCode) {
  // The 9s are stale values that make_lengths must overwrite with zeros.
  std::vector<std::uint8_t> lengths(14, 9);
  EXPECT_EQ(make_lengths(std::vector<std::uint32_t>(14, 0), lengths), 0);
  EXPECT_EQ(lengths, std::vector<std::uint8_t>(14, 0));
  std::vector<std::uint32_t> one(14, 0);
  one[11] = 40;
  // A lone symbol is reported by its index, here 11, and its length stays 0.
  EXPECT_EQ(make_lengths(one, lengths), 11);
  EXPECT_EQ(lengths, std::vector<std::uint8_t>(14, 0));
}

}  // namespace
}  // namespace qxlha
