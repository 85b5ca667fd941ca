// The member list of an LZH archive: the names of its first 100 members as stored, each
// followed by a blank, and a table of their names split into base name and extension.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "headers/lzh_header.hpp"
#include "text/cp932.hpp"

namespace qx {

inline constexpr int kMaxMembers = 100;
inline constexpr std::size_t kMemberListText = 1024;
// Where an archive may begin after a prefix: 89 bytes past the end of a full first read.
inline constexpr std::uint64_t kPrefixSkip = 89;
static_assert(lzh::kHeaderRead + kPrefixSkip == 128);

struct Member {
  char base[9] = {};   // the name up to its first dot, upper-cased
  char ext[4] = {};    // the part after the first dot, upper-cased; empty without a dot
  bool whole = false;  // both parts fit and the stored name was not cut: it names the member
};

struct MemberList {
  std::array<Member, kMaxMembers> members{};
  int count = 0;
  std::array<char, kMemberListText> text{};
  std::size_t text_length = 0;

  std::string_view names() const { return {text.data(), text_length}; }
  // `stored_name` in Shift-JIS; `whole`: the name was read whole from its header.
  void add(std::string_view stored_name, bool whole = true);
};

// Reads up to `bytes.size()` bytes at an offset of the archive into `bytes`; returns the count
// read.
using ArchiveReader =
    std::function<std::size_t(std::uint64_t offset, std::span<unsigned char> bytes)>;

// Walks the member headers from the start of the archive, or from offset 128 when the archive
// does not begin with a member, until a header is not a member, a short read holds no whole
// name, or 100 are counted. Names are read by the system that wrote them (a UTF-16 name
// first, text/archive_names.hpp) and listed in Shift-JIS, converted by `converter` as the
// samples are.
MemberList read_member_list(const ArchiveReader& read, cp932::Converter& converter);

}  // namespace qx
