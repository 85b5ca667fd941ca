// Huffman code lengths (at most 16 bits) for symbol frequencies, and the canonical codes that an
// LZH decoder builds from the lengths alone: shorter codes first, and within one length in
// symbol order.
#pragma once

#include <cstdint>
#include <span>

namespace qxlha {

inline constexpr unsigned kMaxCodeLength = 16;

// Fills `lengths` from `freq` (same size). Symbols of frequency 0 get 0. When fewer than two
// symbols occur, every length is 0 and the one symbol that occurs (or 0) is returned as the
// block's only symbol; otherwise -1.
int make_lengths(std::span<const std::uint32_t> freq, std::span<std::uint8_t> lengths);

// The codes of the lengths (0 for a length of 0).
void make_codes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes);

}  // namespace qxlha
