#include "text/host_names.hpp"

#include <algorithm>

#include "text/sjis.hpp"
#include "text/utf8.hpp"

namespace qx::host_names {
namespace {

// What the converter makes of a character it cannot decode: U+FFFD, which no character of
// Shift-JIS becomes.
constexpr std::string_view kUndecoded = "\xEF\xBF\xBD";

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every byte is ASCII, a half-width katakana or the lead of a pair with its trail.
bool sjis_shaped(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
    if (!sjis::is_lead_byte(c) || i + 1 >= s.size() ||
        !sjis::is_trail_byte(static_cast<unsigned char>(s[i + 1]))) {
      return false;
    }
    ++i;
  }
  return true;
}

}  // namespace

bool is_sjis(std::string_view host, cp932::Converter& conv) {
  if (is_ascii(host) || utf8::is_valid(host) || !sjis_shaped(host)) return false;
  return conv.to_utf8(host, kUndecoded).find(kUndecoded) == std::string::npos;
}

bool to_sjis(std::string_view host, cp932::Converter& conv, std::string& out,
             std::string_view replacement) {
  if (is_ascii(host)) {
    out.assign(host);
    return true;
  }
  // Name by name: a path may hold UTF-8 directories and a Shift-JIS file ('/' is no byte of a
  // Shift-JIS character).
  out.clear();
  bool exact = true;
  std::string part;
  std::size_t begin = 0;
  while (begin <= host.size()) {
    const std::size_t slash = std::min(host.find('/', begin), host.size());
    const std::string_view name = host.substr(begin, slash - begin);
    if (is_sjis(name, conv)) {
      out.append(name);
    } else {
      exact = conv.from_utf8(name, part, replacement) && exact;
      out.append(part);
    }
    if (slash < host.size()) out.push_back('/');
    begin = slash + 1;
  }
  return exact;
}

}  // namespace qx::host_names
