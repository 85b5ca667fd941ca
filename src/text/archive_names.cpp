/*
 * Finds the character set of a name field from an archive and converts the field to UTF-8 or
 * Shift-JIS. charset_of picks the set from the system letter and, for most letters, from whether
 * the bytes decode; it does not return utf16le, which a caller has to pass itself. to_utf8 is the
 * common path, and to_shift_jis goes through it for every set but Shift-JIS. The cp932 converter
 * is the caller's and is passed along by reference.
 */
#include "text/archive_names.hpp"

#include <array>
#include <cstdint>

#include "text/utf8.hpp"

namespace qx::archive_names {
namespace {

// Mac OS Roman 0x80-0xFF (0x00-0x7F are ASCII), as Apple maps it.
constexpr std::array<std::uint16_t, 128> kMacRoman = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// A byte that no UTF-8 text holds: the converter's mark for what did not decode.
constexpr std::string_view kUndecoded = "\xFF";

// Valid UTF-8 up to an incomplete last character.
bool is_valid_utf8(std::string_view bytes) {
  // A name cut off inside its last character still counts: "é" reduced to its first byte C3 is
  // dropped here and not taken for an error.
  bytes.remove_suffix(utf8::incomplete_tail(bytes));
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = utf8::sequence_length(static_cast<unsigned char>(bytes[i]));
    // The length is checked before decode, so `i` always advances and no sequence runs past the
    // end.
    if (length == 0 || i + length > bytes.size() || utf8::decode(bytes.substr(i, length)) < 0) {
      return false;
    }
    i += length;
  }
  return true;
}

// Every character decodes as Shift-JIS.
bool is_valid_shift_jis(std::string_view bytes, cp932::Converter& converter) {
  return converter.to_utf8(bytes, kUndecoded).find(kUndecoded) == std::string::npos;
}

std::string from_single_bytes(std::string_view field, bool mac_roman) {
  std::string out;
  for (char c : field) {
    const auto b = static_cast<unsigned char>(c);
    // Latin-1 byte values are their own code points, so 0xE9 is U+00E9 as it stands; in Mac Roman
    // the same letter is byte 0x8E, found at table index 14.
    utf8::append(out, b < 0x80 ? b : mac_roman ? kMacRoman[b - 0x80] : b);
  }
  return out;
}

std::string from_utf16le(std::string_view field, std::string_view placeholder) {
  std::string out;
  std::size_t i = 0;
  auto unit = [&field](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(field[at]) |
                                      static_cast<unsigned char>(field[at + 1]) << 8);
  };
  while (i + 1 < field.size()) {
    std::uint32_t cp = unit(i);
    i += 2;
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The bounds test comes
    // before unit(i), which reads two bytes.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < field.size() && unit(i) >= 0xDC00 &&
        unit(i) <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i) - 0xDC00);
      i += 2;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner costs one unit only; the unit after it is read afresh.
      out.append(placeholder);
      continue;
    }
    // U+FFFF is a Unicode noncharacter, so turning it into a slash takes no real letter away.
    if (cp == 0xFFFF) {
      out.push_back('/');
    } else {
      utf8::append(out, cp);
    }
  }
  // An odd length leaves half a unit at the end, which counts as undecodable.
  if (i < field.size()) out.append(placeholder);
  return out;
}

}  // namespace

Charset charset_of(std::string_view field, unsigned char os_id, cp932::Converter& converter) {
  switch (os_id) {
    case 'A':
    case 'a':
      return Charset::latin1;
    case 'U':
      // The whole field must decode here, so one bad byte is enough to choose Shift-JIS; plain
      // ASCII stays UTF-8.
      return is_valid_utf8(field) ? Charset::utf8 : Charset::shift_jis;
    case 'm':
      // Shift-JIS is tried first because Mac Roman gives a meaning to every byte and could never
      // be ruled out.
      return is_valid_shift_jis(field, converter) ? Charset::shift_jis : Charset::mac_roman;
    default:
      return utf8::looks_like_text(field) ? Charset::utf8 : Charset::shift_jis;
  }
}

std::string to_utf8(std::string_view field, Charset charset, cp932::Converter& converter,
                    std::string_view placeholder) {
  // The placeholder matters for Shift-JIS and UTF-16 only: single bytes always map, and a UTF-8
  // field is returned unchecked.
  switch (charset) {
    case Charset::shift_jis: return converter.to_utf8(field, placeholder);
    case Charset::latin1: return from_single_bytes(field, false);
    case Charset::mac_roman: return from_single_bytes(field, true);
    case Charset::utf16le: return from_utf16le(field, placeholder);
    case Charset::utf8: break;
  }
  return std::string(field);
}

std::string to_shift_jis(std::string_view field, Charset charset, cp932::Converter& converter) {
  // Returned byte for byte, even where it would not decode.
  if (charset == Charset::shift_jis) return std::string(field);
  if (charset == Charset::utf16le && field.size() % 2 != 0) field.remove_suffix(1);
  // The empty placeholder drops what does not decode, such as a lone surrogate.
  std::string text = to_utf8(field, charset, converter, "");
  // A UTF-8 field arrives here unchecked, so a last character that was cut off is removed before
  // the conversion.
  text.resize(text.size() - utf8::incomplete_tail(text));
  std::string out;
  (void)converter.from_utf8(text, out, cp932::kFullWidthQuestion);
  return out;
}

}  // namespace qx::archive_names
