#include "headers/member_list.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "text/archive_names.hpp"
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

// Member names as the header shows them: each read by the system that wrote it and converted
// to Shift-JIS (a character Shift-JIS cannot hold shown as "？", an incomplete last character of
// a cut name dropped); a Shift-JIS name is taken as it is stored.
class StoredNames {
 public:
  explicit StoredNames(cp932::Converter& converter) : converter_(converter) {}

  std::string_view in_shift_jis(const lzh::MemberHeader& member) {
    const archive_names::Charset charset =
        member.utf16 ? archive_names::Charset::utf16le
                     : archive_names::charset_of(member.name, member.os_id, converter_);
    if (charset == archive_names::Charset::shift_jis) return member.name;
    converted_ = archive_names::to_shift_jis(member.name, charset, converter_);
    return converted_;
  }

 private:
  cp932::Converter& converter_;
  std::string converted_;
};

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

MemberList read_member_list(const ArchiveReader& read, cp932::Converter& converter) {
  MemberList list;
  std::array<unsigned char, lzh::kHeaderRead> first{};
  std::vector<unsigned char> whole_header;  // a level-2 header longer than the bytes read first
  StoredNames names(converter);
  std::uint64_t offset = 0;
  std::size_t got = read(offset, first);
  if (!lzh::is_lzh_member(std::span(first).first(got))) {
    offset = got + kPrefixSkip;
    got = read(offset, first);
  }
  while (true) {
    std::span<const unsigned char> bytes = std::span(first).first(got);
    std::size_t wanted = lzh::bytes_to_read(bytes);
    if (got == lzh::kHeaderRead && wanted > got) {
      whole_header.resize(wanted);
      bytes = std::span(whole_header).first(read(offset, whole_header));
    }
    std::optional<lzh::MemberHeader> member = lzh::parse_member_header(bytes);
    if (!member) break;
    list.add(names.in_shift_jis(*member), member->whole);
    if (list.count == kMaxMembers) break;
    // Never 0: a header is longer than the fields before its name.
    offset += member->length;
    got = read(offset, first);
  }
  return list;
}

}  // namespace qx
