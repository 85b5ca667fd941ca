// The -lh5- packer: LZSS over an 8 KiB window (matches of 3 to 256 bytes) whose literals,
// lengths and distances are written in blocks of Huffman codes as the LZH format defines them:
// each block its code count, the code lengths of its length-and-literal alphabet (themselves
// Huffman coded) and of its distance classes, then the codes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "bit_writer.hpp"

namespace qxlha {

class Lh5Encoder {
 public:
  // Packed bytes are handed to `sink` as they are made.
  using Sink = std::function<void(std::span<const unsigned char>)>;
  explicit Lh5Encoder(Sink sink);

  void add(std::span<const unsigned char> data);
  // Packs what is left and writes the last block; the encoder is finished afterwards.
  void finish();

  static constexpr unsigned kWindowBits = 13;
  static constexpr std::size_t kWindow = std::size_t{1} << kWindowBits;
  static constexpr unsigned kMinMatch = 3;
  static constexpr unsigned kMaxMatch = 256;
  static constexpr unsigned kLiterals = 256;
  static constexpr unsigned kCodes = kLiterals + kMaxMatch - kMinMatch + 1;  // 510
  static constexpr unsigned kDistanceClasses = kWindowBits + 1;              // 14

 private:
  struct Match {
    unsigned length = 0;
    unsigned distance = 0;  // 1 for the byte just before
  };

  void pack(bool final);
  Match longest_match(std::size_t at, unsigned good_enough) const;
  void insert(std::size_t at);
  void emit_literal(unsigned char byte);
  void emit_match(const Match& m);
  void write_block();
  void slide();

  Sink sink_;
  BitWriter bits_;
  // The input: the window before `pos_` and what is not packed yet.
  std::vector<unsigned char> buffer_;
  std::size_t pos_ = 0;
  std::uint64_t base_ = 0;  // the input offset of buffer_[0]
  // Hash chains of absolute offsets + 1 (0: none).
  std::vector<std::uint64_t> head_;
  std::vector<std::uint64_t> prev_;
  // The current block: codes (0-509) and distances (0 for literals).
  std::vector<std::uint16_t> codes_;
  std::vector<std::uint16_t> distances_;
  std::array<std::uint32_t, kCodes> code_freq_{};
  std::array<std::uint32_t, kDistanceClasses> dist_freq_{};
  bool finished_ = false;
};

}  // namespace qxlha
