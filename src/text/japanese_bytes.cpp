#include "text/japanese_bytes.hpp"

#include <algorithm>
#include <cstddef>

#include "text/sjis.hpp"

namespace qx::encodings {
namespace {

constexpr bool is_euc_byte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

struct EucReading {
  bool valid = true;
  bool high = false;      // a byte above ASCII
  bool escape = false;
  std::size_t pairs = 0;  // characters of two or three bytes
  std::size_t kana = 0;   // of them hiragana and katakana
};

// `text` read as EUC-JP: JIS X 0208 pairs, half-width katakana after 0x8E, JIS X 0212 after
// 0x8F.
EucReading read_as_euc(std::string_view text) {
  EucReading r;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) {  // no text holds a NUL: bytes of data
      r.valid = false;
      return r;
    }
    if (c < 0x80) {
      r.escape = r.escape || c == 0x1B;
      ++i;
      continue;
    }
    r.high = true;
    const std::size_t width = c == 0x8F ? 3 : 2;
    if (i + width > n) break;
    const auto t = static_cast<unsigned char>(text[i + 1]);
    const bool ok = c == 0x8E ? t >= 0xA1 && t <= 0xDF
                    : c == 0x8F ? is_euc_byte(t) && is_euc_byte(static_cast<unsigned char>(text[i + 2]))
                                : is_euc_byte(c) && is_euc_byte(t);
    if (!ok) {
      r.valid = false;
      return r;
    }
    ++r.pairs;
    if ((c == 0xA4 && t <= 0xF3) || (c == 0xA5 && t <= 0xF6)) ++r.kana;
    i += width;
  }
  return r;
}

// Whether Shift-JIS reads `text` as text: pairs of a lead and a trail byte (the user-defined
// leads 0xF0-0xFC hold no text), half-width katakana, ASCII.
bool reads_as_sjis(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
      ++i;
      continue;
    }
    if (!sjis::is_lead_byte(c) || c >= 0xF0) return false;
    if (i + 1 >= n) break;
    if (!sjis::is_trail_byte(static_cast<unsigned char>(text[i + 1]))) return false;
    i += 2;
  }
  return true;
}

}  // namespace

std::optional<Encoding> decided_by_bytes(std::string_view text) {
  const EucReading euc = read_as_euc(text);
  if (!euc.valid) return Encoding::shift_jis;
  if (!euc.high) return euc.escape ? std::nullopt : std::optional(Encoding::shift_jis);
  if (!reads_as_sjis(text)) return Encoding::euc_jp;
  // Japanese prose is a third kana or more; Shift-JIS text read as EUC-JP gives kana only where
  // a half-width comma or dot stands before a half-width letter.
  if (euc.kana >= 2 && euc.kana * 3 >= euc.pairs) return Encoding::euc_jp;
  return std::nullopt;
}

std::size_t euc_to_sjis(std::string_view text, std::span<char> out,
                        std::string_view replacement, std::size_t& replaced) {
  replaced = 0;
  std::size_t n = 0;  // bytes written
  const auto put = [&](std::string_view bytes) {
    if (bytes.size() > out.size() - n) return false;
    for (char c : bytes) out[n++] = c;
    return true;
  };
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (!put(text.substr(i, 1))) break;
      ++i;
      continue;
    }
    const std::size_t width = c == 0x8F ? 3 : 2;
    if (i + width > size) break;
    const auto t = static_cast<unsigned char>(text[i + 1]);
    if (c == 0x8E && t >= 0xA1 && t <= 0xDF) {
      if (!put(text.substr(i + 1, 1))) break;
    } else if (is_euc_byte(c) && is_euc_byte(t)) {
      // The JIS row and cell (0x21-0x7E) folded into Shift-JIS's lead and trail bytes.
      const unsigned row = c - 0x80u;
      const unsigned cell = t - 0x80u;
      const unsigned lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70u : 0xB0u);
      const unsigned trail = (row & 1) != 0 ? cell + (cell < 0x60 ? 0x1Fu : 0x20u) : cell + 0x7Eu;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (!put(std::string_view(pair, 2))) break;
    } else {
      if (!put(replacement)) break;
      ++replaced;
      i += c == 0x8F && is_euc_byte(t) ? 3 : (is_euc_byte(c) || c == 0x8E) && t >= 0x80 ? 2 : 1;
      continue;
    }
    i += width;
  }
  return n;
}

std::string euc_to_sjis(std::string_view text, std::string_view replacement,
                        std::size_t& replaced) {
  // Every character becomes at most the longer of two bytes and the replacement.
  std::string out(text.size() * std::max<std::size_t>(2, replacement.size()), '\0');
  out.resize(euc_to_sjis(text, out, replacement, replaced));
  return out;
}

}  // namespace qx::encodings
