// 8.3 names: the legal bytes, the check of a whole name, the cut that DOS applies to a name it
// is given, and the parts of an alias for a host name that is no legal 8.3 name.
// All names here are Shift-JIS (CP932) bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::dos {

// A single byte allowed in an 8.3 name: A-Z 0-9 ! # $ % & ' ( ) - @ ^ _ ` { } ~ and half-width
// katakana (0xA1-0xDF). Double-byte characters are checked as pairs.
bool is_legal_name_byte(unsigned char c);

// True for an upper-case legal 8.3 name: base of 1-8 bytes, an optional dot and extension of
// 1-3 bytes, every byte legal, every double-byte character complete.
bool is_legal_83(std::string_view name);

// A name given to DOS, cut as DOS cuts it: base to 8 bytes, extension to 3 (never inside a
// double-byte character). The case stays. Empty when nothing of the base is left.
std::string cut_to_83(std::string_view name);

// The cleaned parts an alias is made of: blanks, extra and leading dots dropped, other illegal
// bytes as '_', upper-cased; base cut to 6 bytes, extension to 3.
struct AliasParts {
  std::string base;
  std::string ext;
};
AliasParts alias_parts(std::string_view name);
// The alias of a host name: the first two bytes of the cleaned base (never half a double-byte
// character), four hex digits and "~" with a digit 1-9, all three taken from `hash`, then the
// cleaned extension: LO1F2C~3.TXT.
std::string hashed_alias(const AliasParts& parts, std::uint32_t hash);
// The hash of a host name's bytes for its `probe`-th alias: 0 first, the next one when that
// alias is taken. It depends on the name and the probe alone.
std::uint32_t name_hash(std::string_view host_name, std::uint32_t probe);

// The DOS form of a volume label (at most 11 bytes): the first 8 bytes, then a dot and the rest.
std::string label_name(std::string_view label);

}  // namespace qx::dos
