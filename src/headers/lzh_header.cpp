#include "headers/lzh_header.hpp"

#include <algorithm>
#include <cstring>

#include "text/sjis.hpp"

namespace qx::lzh {
namespace {

std::uint32_t little_endian(const HeaderBytes& bytes, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i > 0; --i) value = value << 8 | bytes[offset + i - 1];
  return value;
}

MemberHeader member_at(const HeaderBytes& bytes, std::size_t offset, std::size_t length,
                       std::uint64_t next) {
  std::string_view room(reinterpret_cast<const char*>(bytes.data()) + offset, kHeaderRead - offset);
  std::string_view name = room.substr(0, sjis::cut_length(room, std::min(length, room.size())));
  return MemberHeader{name, name.size() == length, next};
}

}  // namespace

bool is_lzh_member(const HeaderBytes& bytes) {
  return std::memcmp(bytes.data() + kMethod, "-lh", kMethodTested) == 0;
}

std::optional<MemberHeader> parse_member_header(const HeaderBytes& bytes) {
  if (!is_lzh_member(bytes)) return std::nullopt;
  std::uint64_t packed = little_endian(bytes, kPackedSize, 4);
  if (bytes[kLevel] == 2) {
    std::uint32_t ext_size = little_endian(bytes, kExtSize, 2);
    if (bytes[kExtType] != 1 || ext_size < kExtOverhead) return std::nullopt;
    return member_at(bytes, kExtName, ext_size - kExtOverhead,
                     little_endian(bytes, kHeaderSize, 2) + packed);
  }
  return member_at(bytes, kName, bytes[kNameLength], bytes[kHeaderSize] + 2u + packed);
}

}  // namespace qx::lzh
