// The part of an LZH member header that the archive header reads: its first 39 bytes at level
// 0, the base header at level 1 (the name is taken from its first 39 bytes; the OS byte that
// says how to read it follows the name), the whole header at levels 2 and 3 (their extended
// headers hold the name).
// Offsets from the start of a member header; numbers are little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qx::lzh {

inline constexpr std::size_t kHeaderRead = 39;

inline constexpr std::size_t kHeaderSize = 0;    // 1 byte (levels 0, 1) or 2 (level 2)
inline constexpr std::size_t kMethod = 2;        // 5 bytes, "-lh" and two more
inline constexpr std::size_t kMethodTested = 3;  // the bytes of the method that are tested
// The method families that are members: LZH ("-lh0-" to "-lh7-", "-lhx-", "-lhd-" for a
// directory), LArc ("-lz4-", "-lz5-", "-lzs-") and PMarc ("-pm0-" to "-pm2-").
inline constexpr std::array<std::string_view, 3> kMemberMethods = {"-lh", "-lz", "-pm"};
inline constexpr std::size_t kPackedSize = 7;    // 4 bytes
inline constexpr std::size_t kLevel = 20;        // 1 byte
inline constexpr std::size_t kNameLength = 21;   // levels 0, 1: 1 byte
inline constexpr std::size_t kName = 22;         // levels 0, 1
inline constexpr std::size_t kExtSize = 24;      // level 2: size of the first extended header
inline constexpr std::size_t kExtFirst = 26;     // level 2: where the first extended header starts
inline constexpr std::size_t kExtOverhead = 3;   // type byte and the size field ending it
inline constexpr std::uint8_t kExtNameType = 1;  // the file name header
inline constexpr std::uint8_t kExtUtf16NameType = 0x44;  // the UTF-16 file name header
inline constexpr std::size_t kOsId = 23;                 // levels 2, 3: the OS byte
// Level 3: 4-byte sizes; the whole header's size at 24, the first extended header's at 28.
inline constexpr std::size_t kL3HeaderSize = 24;
inline constexpr std::size_t kL3ExtSize = 28;
inline constexpr std::size_t kL3ExtFirst = 32;
// The most of one level-2/3 header that is read (a level-2 header's largest size; a level-3
// header may claim 4 GiB).
inline constexpr std::size_t kMaxHeaderRead = 0xFFFF;

static_assert(kMethod + 5 == kPackedSize);
static_assert(kPackedSize + 4 + 4 + 4 + 1 == kLevel);  // packed, original size, time, attribute
static_assert(kLevel + 1 == kNameLength && kNameLength + 1 == kName);
static_assert(kLevel + 1 + 2 + 1 == kExtSize);  // level byte, CRC, OS ID
static_assert(kExtSize + 2 == kExtFirst);
static_assert(kL3HeaderSize == kExtSize && kL3HeaderSize + 4 == kL3ExtSize);
static_assert(kL3ExtSize + 4 == kL3ExtFirst);
// Room for a level-0/1 name in the bytes read.
static_assert(kHeaderRead - kName == 17);

// What one member header gives.
struct MemberHeader {
  std::string_view name;     // as stored up to a NUL (a comment may follow), cut Shift-JIS-safely
                             // to the bytes read; or the UTF-16 name, which wins over it
  bool whole = true;         // the name was not cut
  std::uint64_t length = 0;  // from this header's start to the next one
  bool utf16 = false;        // `name` is the UTF-16 (little-endian) file name header
  unsigned char os_id = 0;   // the OS byte of the system that wrote it; 0 at level 0
};

// The first bytes of the method ID are those of a member's method.
bool is_lzh_member(std::span<const unsigned char> bytes);

// How many bytes of the header that begins with `first` are read: 39 at level 0, the base
// header at level 1, the whole header at levels 2 and 3 (never below 39, at most
// kMaxHeaderRead).
std::size_t bytes_to_read(std::span<const unsigned char> first);

// The member described by the bytes read of a header (fewer than asked for at the archive's
// end), or nothing where the member list ends: a method of no member, a name not read whole
// from a short read, or a level-2/3 header whose extended headers, walked within the header's
// size, hold no file name header.
std::optional<MemberHeader> parse_member_header(std::span<const unsigned char> bytes);

}  // namespace qx::lzh
