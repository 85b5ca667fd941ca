#include "headers/member_list.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "text/sjis.hpp"
#include "text/utf8.hpp"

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

// Member names as the header shows them: a name stored in UTF-8 is converted to Shift-JIS as
// the samples are (an incomplete last character of a cut name dropped); any other name is taken
// as Shift-JIS.
class StoredNames {
 public:
  explicit StoredNames(cp932::Converter& converter) : converter_(converter) {}

  std::string_view in_shift_jis(std::string_view stored) {
    if (!utf8::looks_like_text(stored)) return stored;
    stored.remove_suffix(utf8::incomplete_tail(stored));
    converted_.clear();
    // A character Shift-JIS cannot hold is shown as the replacement, as in the samples.
    (void)converter_.from_utf8(stored, converted_, cp932::kFullWidthQuestion);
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
    list.add(names.in_shift_jis(member->name), member->whole);
    if (list.count == kMaxMembers) break;
    // Never 0: a header is longer than the fields before its name.
    offset += member->length;
    got = read(offset, first);
  }
  return list;
}

}  // namespace qx
