/*
 * Ranks archive members by running tests from the most to the least preferred, each over the list
 * from its start, so passing an earlier test counts for more than standing earlier in the list.
 * first_member checks the file name before it applies a test, which keeps a name that cannot be
 * unpacked from being chosen.
 */
#include "headers/member_choice.hpp"

#include <array>
#include <cstring>
#include <functional>
#include <string_view>

#include "text/sjis.hpp"

namespace qx {
namespace {

// The extensions of documents, tried after the named kinds.
constexpr std::array<std::string_view, 4> kDocumentExts = {"DOC", "TXT", "LOG", "MAN"};

// The first member that can be unpacked and passes the test.
int first_member(const MemberList& list, const std::function<bool(const Member&)>& test) {
  for (int i = 0; i < list.count; ++i) {
    const Member& m = list.members[static_cast<std::size_t>(i)];
    if (is_plain_file_name(m) && test(m)) return i;
  }
  return -1;
}

bool is_document(const Member& m) {
  for (std::string_view ext : kDocumentExts) {
    if (ext == m.ext) return true;
  }
  return false;
}

// Bytes allowed in a DOS file name besides letters, digits and double-byte characters.
constexpr std::string_view kNameSymbols = "!#$%&'()-@^_`{}~";

bool is_name_byte(unsigned char c) {
  // Lower-case letters are refused; listed names do not hold them because MemberList::add
  // upper-cases both parts. 0xA1 to 0xDF are the single-byte katakana of Shift-JIS.
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 0xA1 && c <= 0xDF) ||
         (c != 0 && kNameSymbols.find(static_cast<char>(c)) != std::string_view::npos);
}

bool is_name_part(const char* part) {
  for (std::size_t i = 0; part[i] != '\0'; ++i) {
    auto c = static_cast<unsigned char>(part[i]);
    if (sjis::is_lead_byte(c)) {
      // For a lead byte at the end, part[i + 1] is the terminating NUL, which is no trail byte, so
      // the scan stops inside the array.
      if (!sjis::is_trail_byte(static_cast<unsigned char>(part[i + 1]))) return false;
      ++i;
    } else if (!is_name_byte(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

int choose_member(const MemberList& list, const char* archive_name) {
  const std::array<std::function<bool(const Member&)>, 5> tests = {
      [](const Member& m) { return std::strcmp(m.ext, "HED") == 0; },
      [](const Member& m) { return std::strncmp(m.base, "READ", 4) == 0; },
      [archive_name](const Member& m) {
        return std::strcmp(m.ext, "DOC") == 0 && std::strncmp(m.base, archive_name, 2) == 0;
      },
      is_document,
      [](const Member&) { return true; },
  };
  // With A.TXT, README.1ST and B.DOC in the list, the READ test returns 1 before the document test
  // could return 0.
  for (const auto& test : tests) {
    int found = first_member(list, test);
    if (found >= 0) return found;
  }
  return -1;
}

std::string member_file_name(const Member& member) {
  std::string name = member.base;
  if (member.ext[0] != '\0') name.append(".").append(member.ext);
  return name;
}

bool is_plain_file_name(const Member& member) {
  // An empty extension passes is_name_part, so an empty base has to be refused separately.
  return member.whole && member.base[0] != '\0' && member.base[0] != '-' &&
         is_name_part(member.base) && is_name_part(member.ext);
}

}  // namespace qx
