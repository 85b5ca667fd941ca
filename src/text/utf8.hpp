// UTF-8, the host's text: the one set of rules for what counts as UTF-8 in the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx::utf8 {

// The byte-order mark some editors put at the start of a UTF-8 file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Length of the sequence that `lead` begins: 1 for ASCII, 2-4, or 0 for a byte that begins
// none (a continuation byte, 0xC0, 0xC1, 0xF5 and above).
std::size_t sequence_length(unsigned char lead);

// The code point of the complete sequence at the start of `s` (its length is
// sequence_length(s[0])), or -1 when it is not valid UTF-8: a short or broken sequence, an
// overlong form, a surrogate, or beyond U+10FFFF.
long decode(std::string_view s);

// Bytes at the end of `text` that begin a character not complete within it (0-3).
std::size_t incomplete_tail(std::string_view text);

// True when `bytes`, up to its last complete character, is valid UTF-8 holding at least one
// character of three bytes or more: text that the program converts to Shift-JIS as it reads it.
bool looks_like_text(std::string_view bytes);

// True when every byte of `bytes` belongs to a complete, valid UTF-8 character.
bool is_valid(std::string_view bytes);

// `text` without a byte-order mark at its start.
std::string_view without_bom(std::string_view text);

void append(std::string& out, std::uint32_t cp);

}  // namespace qx::utf8
