#include "headers/member_choice.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

MemberList members_of(const std::vector<std::string>& names) {
  MemberList list;
  for (const std::string& name : names) list.add(name);
  return list;
}

TEST(ChooseMember, PrefersDocumentsInItsOrder) {
  struct Case {
    std::vector<std::string> names;
    const char* archive_name;
    int chosen;
  };
  const Case cases[] = {
      {{"README.DOC", "PROG.EXE"}, "ARC", 0},
      {{"README.TXT", "DOC.HED"}, "ARC", 1},  // HED first
      {{"MANUAL.DOC", "ABC.DOC"}, "AB", 1},   // same two bytes as the archive's name
      {{"ABC.DOC", "READ.ME"}, "AB", 1},      // READ before the archive's DOC
      {{"X.EXE", "NOTES.TXT", "Y.LOG"}, "ARC", 1},
      {{"X.EXE", "INFO.MAN"}, "ARC", 1},
      {{"MAIN.COM", "PROG.EXE"}, "ARC", 0},  // no document: the first member
      {{"readme", "x.doc"}, "ARC", 0},       // names are compared upper-cased
      {{"MANUAL.DOC", "A.DOC"}, "A", 1},     // a one-byte name compares its end too
      // Only names that can be unpacked are considered.
      {{"DIR\\INFO.HED", "README.DOC"}, "ARC", 1},
      {{"..\\READ.ME", "NOTES.TXT"}, "ARC", 1},
      {{"-X.EXE", "A B.EXE", "PROG.EXE"}, "ARC", 2},
      {{"A B.DOC", "C:X", "LONGBASENAME.TXT"}, "ARC", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_member(members_of(c.names), c.archive_name), c.chosen) << c.names[0];
  }
  EXPECT_EQ(choose_member(MemberList{}, "ARC"), -1);
}

TEST(MemberFileName, IsPlainOnlyForDosFileNames) {
  const std::pair<std::string, bool> cases[] = {
      {"README.DOC", true},   {"readme", true},
      {"\xB1\xB2.TXT", true},  // ｱｲ
      {"\x95\x5C.TXT", true},  // 表: a trail byte 0x5C is no separator
      {"..\\..\\X", false},   {"DIR\\A.TXT", false},
      {"C:X", false},         {"A B.TXT", false},
      {"-RF", false},         {"A*.TXT", false},
      {"A?", false},          {"/ETC/X", false},
      {".TXT", false},  // no base name
      {"A\x1B.TXT", false},   {"LONGBASENAME.TXT", false},
      {"A.TEXT", false},      {"ABCDEFG\x88\xA0.TXT", false},  // cut before its kanji
  };
  for (const auto& [name, plain] : cases) {
    EXPECT_EQ(is_plain_file_name(members_of({name}).members[0]), plain) << name;
  }
  EXPECT_EQ(member_file_name(members_of({"readme.doc"}).members[0]), "README.DOC");
  EXPECT_EQ(member_file_name(members_of({"noext"}).members[0]), "NOEXT");
}

}  // namespace
}  // namespace qx
