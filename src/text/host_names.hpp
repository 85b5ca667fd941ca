// A host name as the program's Shift-JIS text. Host names are UTF-8; a name that is not UTF-8
// but is valid Shift-JIS (CP932) is taken as Shift-JIS bytes as they are: what an old disk, or
// an archive unpacked by a tool that keeps the bytes, leaves. Some Latin-1 names are valid
// Shift-JIS too ("Fran\xE7ais" reads as "Fran" and a kanji, "ais"): they are taken so.
#pragma once

#include <string>
#include <string_view>

#include "text/cp932.hpp"

namespace qx::host_names {

// Whether `host` is no UTF-8 but every character of it is one of Shift-JIS's.
bool is_sjis(std::string_view host, cp932::Converter& conv);

// `host`, a name or a path, in Shift-JIS: each name of it itself when ASCII or Shift-JIS, else
// converted from UTF-8. False when
// some character has no Shift-JIS form (or the bytes are neither); each such character or
// byte is `replacement` in `out`.
bool to_sjis(std::string_view host, cp932::Converter& conv, std::string& out,
             std::string_view replacement);

}  // namespace qx::host_names
