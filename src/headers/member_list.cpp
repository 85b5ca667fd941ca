#include "headers/member_list.hpp"

#include <algorithm>
#include <optional>

#include "text/sjis.hpp"

namespace qx {
namespace {

// Copies at most `room` bytes of `part`, cut Shift-JIS-safely, and upper-cases them; false when
// the part was cut.
bool copy_upper(char* target, std::size_t room, std::string_view part) {
  std::size_t n = sjis::cut_length(part, room);
  part.copy(target, n);
  target[n] = '\0';
  sjis::upper_case(target, n);
  return n == part.size();
}

// A control byte of a stored name is shown as '_'.
char shown_byte(char c) { return static_cast<unsigned char>(c) < 0x20 ? '_' : c; }

}  // namespace

void MemberList::add(std::string_view stored_name, bool whole) {
  std::size_t room = text.size() - text_length;
  if (room > 0) {
    std::size_t n = sjis::cut_length(stored_name, room - 1);
    for (std::size_t i = 0; i < n; ++i) text[text_length++] = shown_byte(stored_name[i]);
    text[text_length++] = ' ';
  }
  Member& m = members[static_cast<std::size_t>(count++)];
  std::size_t dot = stored_name.find('.');
  bool base_fits = copy_upper(m.base, sizeof m.base - 1, stored_name.substr(0, dot));
  bool ext_fits =
      copy_upper(m.ext, sizeof m.ext - 1,
                 dot == std::string_view::npos ? std::string_view() : stored_name.substr(dot + 1));
  m.whole = whole && base_fits && ext_fits;
}

MemberList read_member_list(const ArchiveReader& read) {
  MemberList list;
  lzh::HeaderBytes bytes{};
  std::uint64_t offset = 0;
  std::size_t got = read(offset, bytes);
  if (!lzh::is_lzh_member(bytes)) {
    offset = got + kPrefixSkip;
    got = read(offset, bytes);
  }
  while (got == lzh::kHeaderRead) {
    std::optional<lzh::MemberHeader> member = lzh::parse_member_header(bytes);
    if (!member) break;
    list.add(member->name, member->whole);
    if (list.count == kMaxMembers) break;
    if (member->length == 0) break;  // a header that leads back to itself
    offset += member->length;
    got = read(offset, bytes);
  }
  return list;
}

}  // namespace qx
