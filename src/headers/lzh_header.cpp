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

// The name of `length` bytes at `offset`, cut to the bytes read.
MemberHeader member_at(Bytes bytes, std::size_t offset, std::size_t length, std::uint64_t next) {
  std::string_view room(reinterpret_cast<const char*>(bytes.data()) + offset,
                        bytes.size() - offset);
  std::string_view name = room.substr(0, sjis::cut_length(room, std::min(length, room.size())));
  return MemberHeader{name, name.size() == length, next};
}

bool is_level2(Bytes bytes) { return bytes.size() > kLevel && bytes[kLevel] == 2; }

std::optional<MemberHeader> parse_level01(Bytes bytes, std::uint64_t packed) {
  if (bytes.size() <= kNameLength) return std::nullopt;
  std::size_t length = bytes[kNameLength];
  // A short read ends the list unless it holds the whole name.
  if (bytes.size() < kHeaderRead && kName + length > bytes.size()) return std::nullopt;
  return member_at(bytes, kName, length, bytes[kHeaderSize] + 2u + packed);
}

// Walks the extended headers (each: its type byte, its data, the size of the next one) within
// the header's size until the file name header.
std::optional<MemberHeader> parse_level2(Bytes bytes, std::uint64_t packed) {
  if (bytes.size() < kExtFirst) return std::nullopt;
  const std::size_t header_size = little_endian(bytes, kHeaderSize, 2);
  const std::size_t end = std::min(header_size, bytes.size());
  std::size_t at = kExtFirst;
  std::size_t size = little_endian(bytes, kExtSize, 2);
  while (size != 0) {
    if (size < kExtOverhead || size > end || at > end - size) return std::nullopt;
    if (bytes[at] == kExtNameType) {
      return member_at(bytes.first(end), at + 1, size - kExtOverhead, header_size + packed);
    }
    std::size_t next = little_endian(bytes, at + size - 2, 2);
    at += size;
    size = next;
  }
  return std::nullopt;
}

}  // namespace

bool is_lzh_member(Bytes bytes) {
  return bytes.size() >= kMethod + kMethodTested &&
         std::memcmp(bytes.data() + kMethod, "-lh", kMethodTested) == 0;
}

std::size_t bytes_to_read(Bytes first) {
  if (!is_level2(first) || first.size() < kHeaderSize + 2) return kHeaderRead;
  return std::max<std::size_t>(kHeaderRead, little_endian(first, kHeaderSize, 2));
}

std::optional<MemberHeader> parse_member_header(Bytes bytes) {
  if (!is_lzh_member(bytes) || bytes.size() < kPackedSize + 4) return std::nullopt;
  std::uint64_t packed = little_endian(bytes, kPackedSize, 4);
  return is_level2(bytes) ? parse_level2(bytes, packed) : parse_level01(bytes, packed);
}

}  // namespace qx::lzh
