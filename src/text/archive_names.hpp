// Names in archive member headers, read by the system that wrote them. The OS byte of an LZH
// member header says which system that was; a UTF-16 name, where a header has one, beats every
// other. One set of rules for the extraction program and for the member list of an archive's
// header.
#pragma once

#include <string>
#include <string_view>

#include "text/cp932.hpp"

namespace qx::archive_names {

// How one stored name field is encoded.
enum class Charset { shift_jis, utf8, latin1, mac_roman, utf16le };

// The charset of a name field of a header whose OS byte is `os_id` (0 for a level-0 header,
// which has none):
//   'A' Amiga, 'a' Atari          ISO-8859-1
//   'U' UNIX                      UTF-8 when the field is valid UTF-8, else Shift-JIS
//   'm' Macintosh                 Shift-JIS when the field decodes as such, else Mac Roman
//   any other ('M' MS-DOS, '2' OS/2, 'w' Windows, 'H' Human68K, ...)   Shift-JIS, or UTF-8 when
//                                 the field looks like UTF-8 text (utf8::looks_like_text)
// An incomplete last UTF-8 character (a name cut to the bytes read) does not decide.
Charset charset_of(std::string_view field, unsigned char os_id, cp932::Converter& converter);

// The field as UTF-8. What does not decode (a byte Shift-JIS has no character for, a lone
// surrogate, an odd last byte of UTF-16) becomes `placeholder`. In UTF-16, U+FFFF (the
// separator of a UTF-16 directory name) becomes '/'.
std::string to_utf8(std::string_view field, Charset charset, cp932::Converter& converter,
                    std::string_view placeholder);

// The field in Shift-JIS, a character that Shift-JIS cannot hold as "？"; a Shift-JIS field is
// returned as it is, and an incomplete last character of another charset is dropped.
std::string to_shift_jis(std::string_view field, Charset charset, cp932::Converter& converter);

}  // namespace qx::archive_names
