// Key names of the key definition file: the modifier prefixes, the character table and the
// name table, giving the 16-bit key codes that the main loop composes from the keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qx::config {

// The key value of a character of the character table, upper-cased first (a and A alike).
std::optional<std::uint8_t> character_key_value(char c);

// The key value of the name written after "[" (`name` is the rest of the field after it).
std::optional<std::uint8_t> bracket_key_value(std::string_view name);

enum class KeyFieldKind {
  bound,    // `code` is the key code
  unbound,  // well formed, but names a key in neither table: no code
  bad,      // the "ｷｰ" error of the key definition file
};

struct KeyField {
  KeyFieldKind kind = KeyFieldKind::bad;
  std::int16_t code = 0;
  std::size_t tab = 0;  // index of the TAB that ends the field (bound and unbound)
};

// Reads the key field at the start of `line`: prefixes, the key, ignored characters, TAB.
KeyField read_key_field(std::string_view line);

}  // namespace qx::config
