#include "lh5_encoder.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "huffman.hpp"

namespace qxlha {
namespace {

constexpr unsigned kHashBits = 15;
constexpr std::size_t kHashSize = std::size_t{1} << kHashBits;
// Input kept in memory at once: the window, the bytes to pack, and a match's look-ahead.
constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr std::size_t kBufferSize = Lh5Encoder::kWindow + kChunk + Lh5Encoder::kMaxMatch;
// Codes per block (the block's 16-bit count).
constexpr std::size_t kBlockCodes = 0x4000;
// How far the match finder walks a chain, and the length that ends the walk at once.
constexpr unsigned kChainLimit = 128;
constexpr unsigned kNiceLength = 256;
// A match this long is taken at once, without looking one byte ahead for a longer one.
constexpr unsigned kLazyLimit = 64;

// The code-length alphabet: 0-2 runs of zeros, 3-18 the lengths 1-16.
constexpr unsigned kLengthCodes = 19;
constexpr unsigned kLengthCountBits = 5;  // bits of the count of code lengths
constexpr unsigned kCodeCountBits = 9;
constexpr unsigned kDistanceCountBits = 4;

unsigned hash_of(const unsigned char* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

// The distance class: the bit length of distance - 1.
unsigned distance_class(unsigned distance) {
  return static_cast<unsigned>(std::bit_width(distance - 1));
}

// The number of symbols up to the last one with a length.
std::size_t used_count(std::span<const std::uint8_t> lengths) {
  std::size_t n = lengths.size();
  while (n > 0 && lengths[n - 1] == 0) --n;
  return n;
}

// Writes code lengths of the code-length alphabet or of the distance classes: 3 bits each,
// lengths above 6 as a run of one bits ended by a zero. After the symbol `gap_after`, a 2-bit
// count of the zero lengths that follow it (up to symbol 6) is written and they are skipped.
void write_short_lengths(BitWriter& out, std::span<const std::uint8_t> lengths, unsigned count_bits,
                         int gap_after) {
  const std::size_t n = used_count(lengths);
  out.put(count_bits, static_cast<std::uint32_t>(n));
  std::size_t i = 0;
  while (i < n) {
    const unsigned k = lengths[i++];
    if (k <= 6) {
      out.put(3, k);
    } else {
      out.put(k - 3, (1u << (k - 3)) - 2);
    }
    if (static_cast<int>(i) == gap_after) {
      while (i < 6 && i < n && lengths[i] == 0) ++i;
      out.put(2, static_cast<std::uint32_t>(i - 3));
    }
  }
}

// Runs of zero lengths in the literal-and-length alphabet and how they are coded: symbol 0 one
// zero, 1 three to 18 zeros (4 bits), 2 twenty or more (9 bits); 19 zeros are 0 then 1.
template <typename Visit>
void visit_code_lengths(std::span<const std::uint8_t> lengths, Visit&& visit) {
  const std::size_t n = used_count(lengths);
  std::size_t i = 0;
  while (i < n) {
    const unsigned k = lengths[i++];
    if (k != 0) {
      visit(k + 2, 0, 0);
      continue;
    }
    unsigned run = 1;
    while (i < n && lengths[i] == 0) {
      ++i;
      ++run;
    }
    if (run <= 2) {
      for (unsigned r = 0; r < run; ++r) visit(0, 0, 0);
    } else if (run <= 18) {
      visit(1, 4, run - 3);
    } else if (run == 19) {
      visit(0, 0, 0);
      visit(1, 4, 15);
    } else {
      visit(2, kCodeCountBits, run - 20);
    }
  }
}

}  // namespace

Lh5Encoder::Lh5Encoder(Sink sink)
    : sink_(std::move(sink)), head_(kHashSize, 0), prev_(kWindow, 0) {
  buffer_.reserve(kBufferSize);
  codes_.reserve(kBlockCodes);
  distances_.reserve(kBlockCodes);
}

void Lh5Encoder::add(std::span<const unsigned char> data) {
  while (!data.empty()) {
    const std::size_t room = kBufferSize - buffer_.size();
    const std::size_t n = std::min(room, data.size());
    buffer_.insert(buffer_.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    data = data.subspan(n);
    if (buffer_.size() == kBufferSize) pack(false);
  }
}

void Lh5Encoder::finish() {
  if (finished_) return;
  finished_ = true;
  pack(true);
  if (!codes_.empty()) write_block();
  bits_.flush();
  sink_(bits_.bytes());
  bits_.bytes().clear();
}

void Lh5Encoder::insert(std::size_t at) {
  if (at + kMinMatch > buffer_.size()) return;
  const unsigned h = hash_of(&buffer_[at]);
  const std::uint64_t absolute = base_ + at;
  prev_[absolute & (kWindow - 1)] = head_[h];
  head_[h] = absolute + 1;
}

Lh5Encoder::Match Lh5Encoder::longest_match(std::size_t at, unsigned good_enough) const {
  Match best;
  const std::size_t available = buffer_.size() - at;
  if (available < kMinMatch) return best;
  const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(available, kMaxMatch));
  const std::uint64_t here = base_ + at;
  const unsigned char* cur = &buffer_[at];
  std::uint64_t candidate = head_[hash_of(cur)];
  unsigned chain = kChainLimit;
  if (good_enough > 0) chain /= 4;  // a match is in hand: look less hard for a longer one
  while (candidate != 0 && chain-- > 0) {
    const std::uint64_t from = candidate - 1;
    if (from >= here || here - from >= kWindow) break;
    const unsigned char* old = &buffer_[static_cast<std::size_t>(from - base_)];
    if (old[best.length] == cur[best.length] && old[0] == cur[0]) {
      unsigned len = 0;
      while (len < limit && old[len] == cur[len]) ++len;
      if (len > best.length) {
        best = {len, static_cast<unsigned>(here - from)};
        if (len == limit || len >= std::max(kNiceLength, good_enough)) break;
      }
    }
    candidate = prev_[from & (kWindow - 1)];
  }
  if (best.length < kMinMatch) best = {};
  return best;
}

void Lh5Encoder::pack(bool final) {
  // Without more input to come, stop where a match could still grow into unread bytes.
  const std::size_t end = final ? buffer_.size() : buffer_.size() - kMaxMatch;
  Match pending;  // the match found at pos_ - 1, held back to see whether pos_ has a longer one
  bool have_pending = false;
  while (pos_ < end) {
    Match m = longest_match(pos_, have_pending ? pending.length + 1 : 0);
    if (have_pending) {
      if (m.length > pending.length) {
        emit_literal(buffer_[pos_ - 1]);
        if (m.length >= kLazyLimit) {
          emit_match(m);
          for (unsigned k = 0; k < m.length; ++k) insert(pos_ + k);
          pos_ += m.length;
          have_pending = false;
          continue;
        }
        pending = m;
        insert(pos_);
        ++pos_;
        continue;
      }
      emit_match(pending);
      // pos_ - 1 and pos_ were inserted; the rest of the match is inserted here.
      for (unsigned k = 1; k < pending.length; ++k) insert(pos_ - 1 + k);
      pos_ += pending.length - 1;
      have_pending = false;
      continue;
    }
    if (m.length >= kLazyLimit) {
      emit_match(m);
      for (unsigned k = 0; k < m.length; ++k) insert(pos_ + k);
      pos_ += m.length;
    } else if (m.length >= kMinMatch) {
      pending = m;
      have_pending = true;
      insert(pos_);
      ++pos_;
    } else {
      emit_literal(buffer_[pos_]);
      insert(pos_);
      ++pos_;
    }
  }
  if (have_pending) {
    // Its bytes are all in the buffer: it was found before the end.
    emit_match(pending);
    for (unsigned k = 1; k < pending.length; ++k) insert(pos_ - 1 + k);
    pos_ += pending.length - 1;
  }
  if (!final) slide();
}

void Lh5Encoder::slide() {
  // Keep the window before pos_ and what is not packed yet.
  const std::size_t keep_from = pos_ > kWindow ? pos_ - kWindow : 0;
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(keep_from));
  base_ += keep_from;
  pos_ -= keep_from;
  sink_(bits_.bytes());
  bits_.bytes().clear();
}

void Lh5Encoder::emit_literal(unsigned char byte) {
  codes_.push_back(byte);
  distances_.push_back(0);
  ++code_freq_[byte];
  if (codes_.size() == kBlockCodes) write_block();
}

void Lh5Encoder::emit_match(const Match& m) {
  const unsigned code = kLiterals + m.length - kMinMatch;
  codes_.push_back(static_cast<std::uint16_t>(code));
  distances_.push_back(static_cast<std::uint16_t>(m.distance));
  ++code_freq_[code];
  ++dist_freq_[distance_class(m.distance)];
  if (codes_.size() == kBlockCodes) write_block();
}

void Lh5Encoder::write_block() {
  std::array<std::uint8_t, kCodes> code_len{};
  std::array<std::uint16_t, kCodes> code_bits{};
  std::array<std::uint8_t, kLengthCodes> len_len{};
  std::array<std::uint16_t, kLengthCodes> len_bits{};
  std::array<std::uint8_t, kDistanceClasses> dist_len{};
  std::array<std::uint16_t, kDistanceClasses> dist_bits{};

  bits_.put(16, static_cast<std::uint32_t>(codes_.size()));
  const int only_code = make_lengths(code_freq_, code_len);
  if (only_code < 0) {
    make_codes(code_len, code_bits);
    std::array<std::uint32_t, kLengthCodes> len_freq{};
    visit_code_lengths(code_len, [&len_freq](unsigned symbol, unsigned, unsigned) {
      ++len_freq[symbol];
    });
    const int only_len = make_lengths(len_freq, len_len);
    if (only_len < 0) {
      make_codes(len_len, len_bits);
      write_short_lengths(bits_, len_len, kLengthCountBits, 3);
    } else {
      bits_.put(kLengthCountBits, 0);
      bits_.put(kLengthCountBits, static_cast<std::uint32_t>(only_len));
    }
    bits_.put(kCodeCountBits, static_cast<std::uint32_t>(used_count(code_len)));
    visit_code_lengths(code_len, [&](unsigned symbol, unsigned extra_bits, unsigned extra) {
      bits_.put(len_len[symbol], len_bits[symbol]);
      bits_.put(extra_bits, extra);
    });
  } else {
    bits_.put(kLengthCountBits, 0);
    bits_.put(kLengthCountBits, 0);
    bits_.put(kCodeCountBits, 0);
    bits_.put(kCodeCountBits, static_cast<std::uint32_t>(only_code));
  }
  const int only_dist = make_lengths(dist_freq_, dist_len);
  if (only_dist < 0) {
    make_codes(dist_len, dist_bits);
    write_short_lengths(bits_, dist_len, kDistanceCountBits, -1);
  } else {
    bits_.put(kDistanceCountBits, 0);
    bits_.put(kDistanceCountBits, static_cast<std::uint32_t>(only_dist));
  }
  for (std::size_t i = 0; i < codes_.size(); ++i) {
    const unsigned code = codes_[i];
    bits_.put(code_len[code], code_bits[code]);
    if (code < kLiterals) continue;
    const unsigned distance = distances_[i];
    const unsigned cls = distance_class(distance);
    bits_.put(dist_len[cls], dist_bits[cls]);
    if (cls > 1) bits_.put(cls - 1, (distance - 1) & ((1u << (cls - 1)) - 1));
  }
  codes_.clear();
  distances_.clear();
  code_freq_.fill(0);
  dist_freq_.fill(0);
}

}  // namespace qxlha
