// The part of an LZH member header that the archive header reads: its first 39 bytes.
// Offsets from the start of a member header; numbers are little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qx::lzh {

inline constexpr std::size_t kHeaderRead = 39;

inline constexpr std::size_t kHeaderSize = 0;    // 1 byte (levels 0, 1) or 2 (level 2)
inline constexpr std::size_t kMethod = 2;        // 5 bytes, "-lh" and two more
inline constexpr std::size_t kMethodTested = 3;  // the bytes of the method that are tested
inline constexpr std::size_t kPackedSize = 7;    // 4 bytes
inline constexpr std::size_t kLevel = 20;        // 1 byte
inline constexpr std::size_t kNameLength = 21;   // levels 0, 1: 1 byte
inline constexpr std::size_t kName = 22;         // levels 0, 1
inline constexpr std::size_t kExtSize = 24;      // level 2: size of the first extended header
inline constexpr std::size_t kExtType = 26;      // level 2: 1 = the file name header
inline constexpr std::size_t kExtName = 27;      // level 2: the name
inline constexpr std::size_t kExtOverhead = 3;   // type byte and the size field ending it

static_assert(kMethod + 5 == kPackedSize);
static_assert(kPackedSize + 4 + 4 + 4 + 1 == kLevel);  // packed, original size, time, attribute
static_assert(kLevel + 1 == kNameLength && kNameLength + 1 == kName);
static_assert(kLevel + 1 + 2 + 1 == kExtSize);  // level byte, CRC, OS ID
static_assert(kExtSize + 2 == kExtType && kExtType + 1 == kExtName);
// Room for names in the bytes read: 17 at levels 0 and 1, 12 at level 2.
static_assert(kHeaderRead - kName == 17 && kHeaderRead - kExtName == 12);

using HeaderBytes = std::array<unsigned char, kHeaderRead>;

// What one member header gives.
struct MemberHeader {
  std::string_view name;     // as stored, cut Shift-JIS-safely to the bytes read
  bool whole = true;         // the name was not cut
  std::uint64_t length = 0;  // from this header's start to the next one
};

// The first bytes of the method ID are "-lh".
bool is_lzh_member(const HeaderBytes& bytes);

// The member described by a complete 39-byte header, or nothing where the member list ends:
// a method other than "-lh", or a level-2 header whose first extended header is no file name.
std::optional<MemberHeader> parse_member_header(const HeaderBytes& bytes);

}  // namespace qx::lzh
