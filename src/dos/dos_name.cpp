/*
 * Checks and cuts 8.3 names and builds replacement names, keeping no state between calls. For an
 * alias, alias_parts cleans and shortens the host name, name_hash turns a name and a probe number
 * into 32 bits, and hashed_alias joins the two results. The check and the cut split a name at its
 * first dot, the alias at its last.
 */
#include "dos/dos_name.hpp"

#include "text/sjis.hpp"

namespace qx::dos {
namespace {

// The punctuation an 8.3 name may hold besides letters and digits.
constexpr std::string_view kLegalPunctuation = "!#$%&'()-@^_`{}~";

constexpr std::size_t kBaseMax = 8;
constexpr std::size_t kExtMax = 3;
constexpr std::size_t kAliasBaseMax = 6;

// `i` must stand at the start of a character: a trail byte can have the value of a letter or of
// another lead byte, so callers step over both bytes of a pair.
bool is_pair(std::string_view s, std::size_t i) {
  return sjis::is_lead_byte(s[i]) && i + 1 < s.size() &&
         sjis::is_trail_byte(static_cast<unsigned char>(s[i + 1]));
}

// Every byte legal and every double-byte character complete.
bool is_legal_part(std::string_view part) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (is_pair(part, i)) {
      ++i;
    } else if (!is_legal_name_byte(static_cast<unsigned char>(part[i]))) {
      return false;
    }
  }
  return true;
}

// The part cleaned for an alias: blanks and dots dropped, a-z upper-cased, other illegal bytes
// as '_'.
std::string clean_part(std::string_view part) {
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    auto c = static_cast<unsigned char>(part[i]);
    if (is_pair(part, i)) {
      out.append(part.substr(i, 2));
      ++i;
    } else if (c == ' ' || c == '.') {
      continue;
    } else if (c >= 'a' && c <= 'z') {
      out.push_back(static_cast<char>(c - 'a' + 'A'));
    } else {
      // A lead byte without its trail byte lands here too and becomes '_'.
      out.push_back(is_legal_name_byte(c) ? static_cast<char>(c) : '_');
    }
  }
  return out;
}

std::string with_ext(std::string base, const std::string& ext) {
  if (!ext.empty()) {
    base.push_back('.');
    base += ext;
  }
  return base;
}

}  // namespace

bool is_legal_name_byte(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  if (c >= 0xA1 && c <= 0xDF) return true;
  return c < 0x80 && kLegalPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_legal_83(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > kBaseMax || ext.size() > kExtMax) return false;
  // "ABC." is refused, while "ABC" passes with no extension.
  if (dot != std::string_view::npos && ext.empty()) return false;
  // A second dot falls into `ext` and is refused there, since a dot is no legal byte.
  return is_legal_part(base) && is_legal_part(ext);
}

std::string cut_to_83(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  base = base.substr(0, sjis::cut_length(base, kBaseMax));
  if (base.empty()) return {};
  std::string out(base);
  if (dot != std::string_view::npos) {
    // Further dots stay in the extension: "A.B.C" comes back whole, and is_legal_83 refuses it.
    std::string_view ext = name.substr(dot + 1);
    ext = ext.substr(0, sjis::cut_length(ext, kExtMax));
    if (!ext.empty()) {
      out.push_back('.');
      out.append(ext);
    }
  }
  return out;
}

AliasParts alias_parts(std::string_view name) {
  // Without this ".profile" would have an empty base and all its text as extension; now its base
  // is "PROFIL".
  std::size_t start = name.find_first_not_of('.');
  name = start == std::string_view::npos ? std::string_view() : name.substr(start);
  std::size_t dot = name.rfind('.');
  AliasParts parts;
  parts.base = clean_part(name.substr(0, dot));
  if (dot != std::string_view::npos) parts.ext = clean_part(name.substr(dot + 1));
  // Cut after the cleaning, so that dropped blanks and dots use up none of the 6 bytes.
  parts.base.resize(sjis::cut_length(parts.base, kAliasBaseMax));
  parts.ext.resize(sjis::cut_length(parts.ext, kExtMax));
  if (parts.base.empty()) parts.base.push_back('_');
  return parts;
}

std::string hashed_alias(const AliasParts& parts, std::uint32_t hash) {
  std::string base = parts.base.substr(0, sjis::cut_length(parts.base, 2));
  constexpr std::string_view kHex = "0123456789ABCDEF";
  // Bits 0-15 give the digits and the bits above them the number: 0x00021F2C gives "1F2C" and '1'
  // + 2 % 9, so "~3". The base is thus at most 8 bytes.
  for (int shift = 12; shift >= 0; shift -= 4) base.push_back(kHex[(hash >> shift) & 0xF]);
  base.push_back('~');
  base.push_back(static_cast<char>('1' + (hash >> 16) % 9));
  return with_ext(std::move(base), parts.ext);
}

std::uint32_t name_hash(std::string_view host_name, std::uint32_t probe) {
  std::uint64_t h = 14695981039346656037u;  // FNV-1a over the name, then the probe
  for (char c : host_name) {
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211u;
  }
  h ^= probe;
  h *= 1099511628211u;
  h ^= h >> 33;  // the final mix of MurmurHash3
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53u;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

std::string label_name(std::string_view label) {
  // A double-byte character across the 8-byte limit moves whole into the extension.
  std::size_t base = sjis::cut_length(label, kBaseMax);
  std::string out(label.substr(0, base));
  std::string_view rest = label.substr(base);
  rest = rest.substr(0, sjis::cut_length(rest, kExtMax));
  if (!rest.empty()) {
    out.push_back('.');
    out.append(rest);
  }
  return out;
}

}  // namespace qx::dos
