#include "config/key_names.hpp"

#include <array>

#include "console/keyboard_layout.hpp"
#include "core/state.hpp"

namespace qx::config {
namespace {

// Characters of the keyboard that the character table leaves out: prefixes ("\", "^"), the
// name opener "[" and the line kinds ";" and ":". Their keys are named after "[".
constexpr std::string_view kNotInCharacterTable = "\\^[;:";

struct KeyName {
  std::string_view name;
  std::uint8_t value;
};

constexpr std::uint8_t scan_of(char c) { return keys::key_for_character(c)->scan; }

// Names after "[" whose first letter is D, R or S: two letters.
constexpr std::array<KeyName, 7> kTwoLetterNames = {{
    {"DE", keys::kDelete},
    {"DO", keys::kDown},
    {"RD", keys::kRollDown},
    {"RE", keys::kReturn},
    {"RU", keys::kRollUp},
    {"ST", kStartKey},
    {"SC", kIdleKey},
}};

// One-character names after "[".
constexpr std::array<KeyName, 17> kOneCharacterNames = {{
    {" ", keys::kSpace},
    {"E", keys::kEsc},
    {"I", keys::kInsert},
    {"T", keys::kTab},
    {"B", keys::kBackspace},
    {"H", keys::kHelp},
    {"C", keys::kHomeClr},
    {"U", keys::kUp},
    {"<", keys::kLeft},
    {">", keys::kRight},
    {"\\", scan_of('\\')},
    {"^", scan_of('^')},
    {"@", scan_of('@')},
    {"[", scan_of('[')},
    {";", scan_of(';')},
    {":", scan_of(':')},
    {"L", kLauncherKey},
}};

// f1 as the main loop numbers it: 0xF0 plus the low four bits of its scan code.
constexpr std::uint8_t kF1Value = 0xF0 | (keys::kF1 & 0x0F);
static_assert(kF1Value == 242);

std::optional<std::uint8_t> find_name(std::string_view name, const auto& table) {
  for (const KeyName& k : table) {
    if (k.name == name) return k.value;
  }
  return std::nullopt;
}

// For the function keys only the third character after "[" counts: 1-9 or 0 (f10).
std::optional<std::uint8_t> function_key_value(std::string_view name) {
  if (name.size() < 3 || name[2] < '0' || name[2] > '9') return std::nullopt;
  int n = name[2] == '0' ? 10 : name[2] - '0';
  return static_cast<std::uint8_t>(kF1Value + n - 1);
}

bool is_blank_or_control(unsigned char c) { return c <= 0x20; }

}  // namespace

std::optional<std::uint8_t> character_key_value(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c == '\0' || kNotInCharacterTable.find(c) != std::string_view::npos) return std::nullopt;
  for (const keys::CharacterKey& k : keys::kCharacterKeys) {
    if (k.unshifted == c) return k.scan;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> bracket_key_value(std::string_view name) {
  if (name.empty()) return std::nullopt;
  switch (name[0]) {
    case 'D':
    case 'R':
    case 'S':
      return find_name(name.substr(0, 2), kTwoLetterNames);
    case 'F':
      return function_key_value(name);
    default:
      return find_name(name.substr(0, 1), kOneCharacterNames);
  }
}

KeyField read_key_field(std::string_view line) {
  auto at = [&](std::size_t i) -> unsigned char {
    return i < line.size() ? static_cast<unsigned char>(line[i]) : 0;
  };
  // Prefixes in this order only, each at most once; the last one written counts.
  constexpr std::array<std::pair<char, std::uint16_t>, 3> kPrefixes = {
      {{'\\', kShiftKeyBit}, {'^', kCtrlKeyBit}, {'@', kGrphKeyBit}}};
  std::size_t p = 0;
  std::uint16_t modifier = 0;
  for (auto [prefix, bit] : kPrefixes) {
    if (at(p) != static_cast<unsigned char>(prefix)) continue;
    modifier = bit;
    if (is_blank_or_control(at(++p))) return {};
  }
  std::optional<std::uint8_t> value;
  std::size_t rest = p + 1;  // the ignored characters begin here
  if (at(p) == '[') {
    if (at(p + 1) < 0x20) return {};  // a blank is the name of SPACE
    value = bracket_key_value(line.substr(p + 1));
    rest = p + 2;
  } else {
    if (is_blank_or_control(at(p))) return {};
    value = character_key_value(line[p]);
  }
  while (!is_blank_or_control(at(rest))) ++rest;
  if (at(rest) != '\t') return {};
  if (!value) return {KeyFieldKind::unbound, 0, rest};
  return {KeyFieldKind::bound, static_cast<std::int16_t>(modifier | *value), rest};
}

}  // namespace qx::config
