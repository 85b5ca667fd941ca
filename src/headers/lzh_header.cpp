#include "headers/lzh_header.hpp"

#include <algorithm>
#include <cstring>

#include "text/sjis.hpp"

namespace qx::lzh {
namespace {

using Bytes = std::span<const unsigned char>;

std::uint32_t little_endian(Bytes bytes, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i > 0; --i) value = value << 8 | bytes[offset + i - 1];
  return value;
}

// The name of `length` bytes at `offset`, up to a NUL that ends it before a comment, cut to
// the bytes read.
MemberHeader member_at(Bytes bytes, std::size_t offset, std::size_t length, std::uint64_t next) {
  std::string_view room(reinterpret_cast<const char*>(bytes.data()) + offset,
                        bytes.size() - offset);
  std::string_view stored = room.substr(0, std::min(length, room.size()));
  const std::size_t nul = stored.find('\0');
  if (nul != std::string_view::npos) length = nul;
  std::string_view name = room.substr(0, sjis::cut_length(room, std::min(length, room.size())));
  return MemberHeader{name, name.size() == length, next};
}

int level_of(Bytes bytes) { return bytes.size() > kLevel ? bytes[kLevel] : 0; }

// Where levels 2 and 3 differ: the width of their size fields and where they stand.
struct ExtendedLayout {
  std::size_t width;       // of every size field
  std::size_t whole_size;  // the whole header's size
  std::size_t first_size;  // the first extended header's size
  std::size_t first;       // where the first extended header starts
};
constexpr ExtendedLayout kLevel2{2, kHeaderSize, kExtSize, kExtFirst};
constexpr ExtendedLayout kLevel3{4, kL3HeaderSize, kL3ExtSize, kL3ExtFirst};

std::optional<MemberHeader> parse_level01(Bytes bytes, std::uint64_t packed) {
  if (bytes.size() <= kNameLength) return std::nullopt;
  std::size_t length = bytes[kNameLength];
  // A short read ends the list unless it holds the whole name.
  if (bytes.size() < kHeaderRead && kName + length > bytes.size()) return std::nullopt;
  // The name as the first 39 bytes hold it, also where the whole base header was read.
  MemberHeader member = member_at(bytes.first(std::min(bytes.size(), kHeaderRead)), kName, length,
                                  bytes[kHeaderSize] + 2u + packed);
  // Level 1: the base header ends with the OS byte and the first extended header's size.
  const std::size_t os_at = bytes[kHeaderSize] - 1u;
  if (level_of(bytes) == 1 && bytes[kHeaderSize] >= 1 && os_at < bytes.size()) {
    member.os_id = bytes[os_at];
  }
  return member;
}

// Walks the extended headers (each: its type byte, its data, the size of the next one) within
// the header's size and the bytes read until the file name header.
std::optional<MemberHeader> parse_extended(Bytes bytes, std::uint64_t packed,
                                           const ExtendedLayout& layout) {
  if (bytes.size() < layout.first) return std::nullopt;
  const std::uint64_t header_size = little_endian(bytes, layout.whole_size, layout.width);
  const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(header_size, bytes.size()));
  const std::size_t overhead = 1 + layout.width;
  std::size_t at = layout.first;
  std::size_t size = little_endian(bytes, layout.first_size, layout.width);
  std::optional<MemberHeader> member;
  std::optional<MemberHeader> utf16;
  while (size != 0) {
    if (size < overhead || size > end || at > end - size) break;
    if (bytes[at] == kExtNameType && !member) {
      member = member_at(bytes.first(end), at + 1, size - overhead, header_size + packed);
    } else if (bytes[at] == kExtUtf16NameType && !utf16) {
      const std::string_view name(reinterpret_cast<const char*>(bytes.data()) + at + 1,
                                  size - overhead);
      utf16 = MemberHeader{name, true, header_size + packed, true};
    }
    std::size_t next = little_endian(bytes, at + size - layout.width, layout.width);
    at += size;
    size = next;
  }
  // The names are those of the headers walked before one that does not fit.
  if (utf16) member = utf16;
  if (member) member->os_id = bytes[kOsId];
  return member;
}

}  // namespace

bool is_lzh_member(Bytes bytes) {
  if (bytes.size() < kMethod + kMethodTested) return false;
  std::string_view method(reinterpret_cast<const char*>(bytes.data()) + kMethod, kMethodTested);
  for (std::string_view family : kMemberMethods) {
    if (method == family) return true;
  }
  return false;
}

std::size_t bytes_to_read(Bytes first) {
  const int level = level_of(first);
  if (level == 1 && !first.empty()) return std::max<std::size_t>(kHeaderRead, first[0] + 2u);
  if ((level != 2 && level != 3) || first.size() < kL3HeaderSize + 4) return kHeaderRead;
  const ExtendedLayout& layout = level == 2 ? kLevel2 : kLevel3;
  const std::uint64_t size = little_endian(first, layout.whole_size, layout.width);
  return static_cast<std::size_t>(
      std::clamp<std::uint64_t>(size, kHeaderRead, kMaxHeaderRead));
}

std::optional<MemberHeader> parse_member_header(Bytes bytes) {
  if (!is_lzh_member(bytes) || bytes.size() < kPackedSize + 4) return std::nullopt;
  std::uint64_t packed = little_endian(bytes, kPackedSize, 4);
  switch (level_of(bytes)) {
    case 2: return parse_extended(bytes, packed, kLevel2);
    case 3: return parse_extended(bytes, packed, kLevel3);
    default: return parse_level01(bytes, packed);
  }
}

}  // namespace qx::lzh
