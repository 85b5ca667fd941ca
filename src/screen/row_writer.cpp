/*
 * Cuts text to a column budget and replaces control bytes before anything reaches the console.
 * put_padded builds on the count that put_text returns, filling the remaining columns through
 * put_blanks, so its output has an exact width.
 */
#include "screen/row_writer.hpp"

#include <algorithm>
#include <array>

#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr bool is_control_byte(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

int put_text(Console& con, std::string_view text, int max_columns) {
  // A negative budget would turn into a huge size_t below.
  if (max_columns <= 0) return 0;
  // One byte takes one column, a double-byte character two.
  const std::size_t length = sjis::cut_length(text, static_cast<std::size_t>(max_columns));
  std::array<char, 256> chunk;
  std::size_t done = 0;
  while (done < length) {
    const std::size_t n = std::min(chunk.size(), length - done);
    for (std::size_t i = 0; i < n; ++i) {
      const char c = text[done + i];
      chunk[i] = is_control_byte(static_cast<unsigned char>(c)) ? ' ' : c;
    }
    // A double-byte character can straddle two chunks, so the console must keep a lead byte
    // between put_string calls.
    con.put_string(std::string_view(chunk.data(), n));
    done += n;
  }
  return static_cast<int>(length);
}

void put_padded(Console& con, std::string_view text, int columns) {
  put_blanks(con, columns - put_text(con, text, columns));
}

void put_blanks(Console& con, int count) {
  static constexpr std::string_view kBlanks =
      "                                                                                ";
  while (count > 0) {
    const int n = std::min(count, static_cast<int>(kBlanks.size()));
    con.put_string(kBlanks.substr(0, static_cast<std::size_t>(n)));
    count -= n;
  }
}

}  // namespace qx
