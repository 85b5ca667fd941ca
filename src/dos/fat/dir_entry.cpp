#include "dos/fat/dir_entry.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "dos/dos_name.hpp"
#include "dos/fat/bytes.hpp"
#include "text/sjis.hpp"

namespace qx::dos::fat {
namespace {

constexpr std::uint8_t kStoredE5 = 0x05;  // a first byte 0xE5 (a Shift-JIS lead byte) as stored

// One part of a stored name (blanks at its end dropped), made nameable.
std::string clean_part(const std::uint8_t* bytes, std::size_t n) {
  while (n > 0 && bytes[n - 1] == ' ') --n;
  std::string out(reinterpret_cast<const char*>(bytes), n);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    // A Shift-JIS pair is kept whole: its second byte may fall in a-z or equal a backslash (0x5C),
    // and changing it would make another character.
    if (sjis::is_lead_byte(c) && i + 1 < out.size() &&
        sjis::is_trail_byte(static_cast<unsigned char>(out[i + 1]))) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (!is_legal_name_byte(c)) {
      out[i] = '_';
    }
  }
  return out;
}

}  // namespace

DirEntry DirEntry::from(std::span<const std::uint8_t> bytes) {
  DirEntry e;
  // The span must hold at least kEntryBytes bytes; copy_n does not check.
  std::copy_n(bytes.begin(), kEntryBytes, e.raw.begin());
  return e;
}

bool DirEntry::is_file_or_dir() const {
  // Long-name entries need their own test, because their attribute 0x0F includes the label bit
  // 0x08.
  return !is_end() && !is_deleted() && !is_long_name() && (raw[11] & 0x08) == 0;
}

bool DirEntry::is_label() const {
  return !is_end() && !is_deleted() && !is_long_name() && (raw[11] & 0x08) != 0;
}

std::uint32_t DirEntry::cluster(int bits) const {
  std::uint32_t low = le16(raw, 26);
  // On FAT12/16 the word at 20 is not part of the cluster number, so it is ignored here and left
  // alone by set_cluster.
  return bits == 32 ? (static_cast<std::uint32_t>(le16(raw, 20)) << 16 | low) : low;
}

void DirEntry::set_cluster(std::uint32_t cluster, int bits) {
  put16(raw, 26, cluster & 0xFFFF);
  if (bits == 32) put16(raw, 20, cluster >> 16);
}

std::uint32_t DirEntry::size() const { return le32(raw, 28); }
void DirEntry::set_size(std::uint32_t size) { put32(raw, 28, size); }
std::uint16_t DirEntry::time() const { return le16(raw, 22); }
std::uint16_t DirEntry::date() const { return le16(raw, 24); }

void DirEntry::set_stamp(std::uint16_t date, std::uint16_t time) {
  put16(raw, 22, time);
  put16(raw, 24, date);
}

ShortName DirEntry::short_name() const {
  ShortName n{};
  std::copy_n(raw.begin(), n.size(), n.begin());
  if (n[0] == kStoredE5) n[0] = kDeletedMark;
  return n;
}

void DirEntry::set_short_name(const ShortName& name) {
  std::copy(name.begin(), name.end(), raw.begin());
  // Without this the entry would read as deleted.
  if (raw[0] == kDeletedMark) raw[0] = kStoredE5;
}

std::string DirEntry::name() const {
  ShortName n = short_name();
  if (n[0] == '.') {  // the entries "." and ".."
    return n[1] == '.' ? ".." : ".";
  }
  std::string base = clean_part(n.data(), 8);
  std::string ext = clean_part(n.data() + 8, 3);
  // A blank base still needs a name: blanks with the extension TXT give "_.TXT".
  if (base.empty()) base = "_";
  return ext.empty() ? base : base + "." + ext;
}

std::string DirEntry::label() const {
  ShortName n = short_name();
  std::size_t len = n.size();
  while (len > 0 && n[len - 1] == ' ') --len;
  std::string text(reinterpret_cast<const char*>(n.data()), len);
  return text.empty() ? std::string() : label_name(text);
}

std::uint8_t DirEntry::long_name_checksum() const {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < 11; ++i) {
    // Rotates the sum right by one bit and adds the next byte, modulo 256: 0x41 followed by 0x42
    // gives 0xA0 + 0x42 = 0xE2. It runs over the stored bytes, so a first byte 0x05 counts as
    // 0x05.
    sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + raw[i]);
  }
  return sum;
}

bool to_short_name(std::string_view name, ShortName& out) {
  // The copies below have no bounds of their own: they rely on this check for at most 8 and 3
  // bytes. On false, out is untouched.
  if (!is_legal_83(name)) return false;
  out.fill(' ');
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  std::copy(base.begin(), base.end(), out.begin());
  std::copy(ext.begin(), ext.end(), out.begin() + 8);
  return true;
}

Stamp stamp_of(const DateTime& t) {
  int year = std::clamp(t.year, 1980, 2107);
  auto date = static_cast<std::uint16_t>(((year - 1980) << 9) | (std::clamp(t.month, 1, 12) << 5) |
                                         std::clamp(t.day, 1, 31));
  // Seconds are stored halved, so 59 becomes 29 and reads back as 58.
  auto time = static_cast<std::uint16_t>((std::clamp(t.hour, 0, 23) << 11) |
                                         (std::clamp(t.minute, 0, 59) << 5) |
                                         (std::clamp(t.second, 0, 59) / 2));
  // A year out of range replaces the whole pair, not just the year: 1980-01-01 00:00:00 below it,
  // 2107-12-31 23:59:58 above it.
  if (t.year < 1980) return {0x21, 0};
  if (t.year > 2107) return {0xFF9F, 0xBF7D};
  return {date, time};
}

}  // namespace qx::dos::fat
