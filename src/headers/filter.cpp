#include "headers/filter.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "headers/char_class.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

// "ダウン" in Shift-JIS: a first line holding it is passed over.
constexpr std::array<unsigned char, 6> kSkipWord = {0x83, 0x5F, 0x83, 0x45, 0x83, 0x93};
constexpr int kSkipAttempts = 160;
constexpr std::size_t kSkipLineEnd = 220;  // the last byte the skipped line may reach
constexpr std::uint16_t kBlank = 0x20;

// Searches the start of the sample for the word; after a failed attempt the next one starts at
// the byte after the one that failed. Returns the position just past the word, or 0.
std::size_t find_skip_word(const Sample& s) {
  std::size_t at = 0;
  for (int attempt = 0; attempt < kSkipAttempts && at < s.count; ++attempt) {
    std::size_t matched = 0;
    while (at < s.count && matched < kSkipWord.size() && s.bytes[at] == kSkipWord[matched]) {
      ++at;
      ++matched;
    }
    if (matched == kSkipWord.size()) return at;
    ++at;
  }
  return 0;
}

void skip_download_line(Sample& s) {
  std::size_t at = find_skip_word(s);
  if (at == 0) return;
  while (at < s.count && at <= kSkipLineEnd) {
    if (s.bytes[at++] < 0x20) break;
  }
  s.position = at;
}

bool valid_pair(unsigned char lead, unsigned char trail) {
  return sjis::is_lead_byte(lead) && sjis::is_trail_byte(trail);
}

struct Filter {
  Sample& s;
  HeaderBuffer& h;
  std::uint16_t last = kBlank;

  void blank() {
    if (last == kBlank) return;
    h.append(' ');
    last = kBlank;
  }

  void keep(unsigned char b) {
    h.append(static_cast<char>(b));
    last = b;
  }

  void keep(unsigned char lead, unsigned char trail) {
    h.append(static_cast<char>(lead), static_cast<char>(trail));
    last = static_cast<std::uint16_t>(lead << 8 | trail);
  }

  // A single word character between a blank and a line end is left out.
  void word(unsigned char b) {
    bool line_end_next = !s.at_end() && header_char_class[s.bytes[s.position]] == kClassControl;
    if (last == kBlank && line_end_next) return;
    keep(b);
  }

  void kanji(unsigned char b) {
    if (s.at_end()) return;  // a lead byte without its trail byte
    unsigned char t = s.take();
    if (valid_pair(b, t)) keep(b, t);
  }

  void punctuation(unsigned char b) {
    if (b != last) keep(b);
  }

  void symbol(unsigned char b) {
    if (s.at_end()) return;
    unsigned char t = s.take();
    auto pair = static_cast<std::uint16_t>(b << 8 | t);
    if (pair == 0x8140 || t > 0x7A) {
      blank();
    } else if (valid_pair(b, t) && pair != last) {
      keep(b, t);
    }
  }

  void control(unsigned char) { blank(); }
  void special(unsigned char) {
    if (!s.at_end()) s.take();
  }
  void drop(unsigned char) {}

  void step();
};

// What the filter does with a byte, by its class (class 3 is not used).
using Handler = void (Filter::*)(unsigned char);
constexpr std::array<Handler, 8> kHandlers = {
    &Filter::control,     &Filter::word,   &Filter::kanji,   &Filter::drop,
    &Filter::punctuation, &Filter::symbol, &Filter::special, &Filter::drop,
};

static_assert(std::ranges::all_of(header_char_class, [](std::uint8_t c) { return c < 8; }));

void Filter::step() {
  unsigned char b = s.take();
  (this->*kHandlers[header_char_class[b]])(b);
}

}  // namespace

void filter_text(Sample& sample, HeaderBuffer& header) {
  if (sample.position == 0) skip_download_line(sample);
  Filter filter{sample, header};
  while (!header.full() && !sample.at_end()) filter.step();
  header.finish();
}

void copy_raw_line(Sample& sample, HeaderBuffer& header) {
  while (!header.full() && !sample.at_end()) {
    unsigned char b = sample.take();
    if (b == '\t') b = ' ';
    if (b < 0x20) break;
    if (!sjis::is_lead_byte(b)) {
      header.append(static_cast<char>(b));
      continue;
    }
    // A lead byte without its trail byte, or before a control character, ends the line.
    if (sample.at_end() || sample.bytes[sample.position] < 0x20) break;
    header.append(static_cast<char>(b), static_cast<char>(sample.take()));
  }
  header.finish();
}

}  // namespace qx
