// What the bytes of a text that is not UTF-8 decide about its encoding by themselves, before a
// detector is asked: most texts are read by only one of Shift-JIS and EUC-JP, and Japanese
// prose in EUC-JP shows itself by its kana, which read as Shift-JIS are rare half-width pairs.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/encodings.hpp"

namespace qx::encodings {

// shift_jis when the bytes cannot be EUC-JP (a NUL, a byte EUC-JP has not where it stands) or
// hold nothing above ASCII and no escape;
// euc_jp when Shift-JIS cannot read them or they read as kana in EUC-JP; nothing when a
// detector must say (an escape sequence, text both read alike). An incomplete last character
// (a sample cut short) does not count.
std::optional<Encoding> decided_by_bytes(std::string_view text);

// EUC-JP as Shift-JIS, by the arithmetic that links the two forms of JIS X 0208 (the rows of
// NEC's and the user's characters included); half-width katakana stay themselves; a JIS X 0212
// character, which Shift-JIS cannot hold, and a byte that is no EUC-JP become `replacement`
// (counted in `replaced`); an incomplete last character is dropped.
std::string euc_to_sjis(std::string_view text, std::string_view replacement, std::size_t& replaced);
// The same into `out`, as far as it holds whole characters; the bytes written.
std::size_t euc_to_sjis(std::string_view text, std::span<char> out, std::string_view replacement,
                        std::size_t& replaced);

}  // namespace qx::encodings
