#include "config/key_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qx::config {
namespace {

TEST(KeyField, NamesTheKeyCodes) {
  struct Case {
    std::string field;  // up to and including the TAB that ends it
    std::int16_t code;
  };
  const Case cases[] = {
      {"^A\t", 4125},    {"\\^A\t", 4125},  // of several prefixes only the last counts
      {"\\A\t", 285},    {"@@\t", 2074},    // "@" after the GRPH prefix is the @ key
      {"[DE]\t", 57},    {"\\[DE]\t", 313},  {"[F10]\t", 251},  {"[F01]\t", 242}, {"a\t", 29},
      {"A\t", 29},       {"@A\t", 2077},     {"\\^@Z\t", 2089}, {"\\@@\t", 2074}, {"1\t", 1},
      {"0\t", 10},       {"-\t", 11},        {"Q\t", 16},       {"P\t", 25},      {"L\t", 37},
      {"]\t", 40},       {"M\t", 47},        {",\t", 48},       {".\t", 49},      {"/\t", 50},
      {"_\t", 51},       {"[DO]\t", 61},     {"[RD]\t", 55},    {"[RE]\t", 28},   {"[RU]\t", 54},
      {"[ST]\t", 113},   {"[SC]\t", 114},    {"[F09]\t", 250},  {"[ ]\t", 52},    {"[E]\t", 0},
      {"[I]\t", 56},     {"[T]\t", 15},      {"[B]\t", 14},     {"[H]\t", 63},    {"[C]\t", 62},
      {"[U]\t", 58},     {"[<]\t", 59},      {"[>]\t", 60},     {"[\\]\t", 13},   {"[^]\t", 12},
      {"[@]\t", 26},     {"[[]\t", 27},      {"[;]\t", 38},     {"[:]\t", 39},    {"[L]\t", 115},
      {"^[RE]\t", 4124}, {"@[F01]\t", 2290},
  };
  for (const Case& c : cases) {
    KeyField key = read_key_field(c.field + "*\tcommand\n");
    EXPECT_EQ(key.kind, KeyFieldKind::bound) << c.field;
    EXPECT_EQ(key.code, c.code) << c.field;
    EXPECT_EQ(key.tab, c.field.size() - 1) << c.field;
  }
}

TEST(KeyField, IgnoresWhatFollowsTheNameUpToTheTab) {
  EXPECT_EQ(read_key_field("[DEL]\t").code, 57);
  EXPECT_EQ(read_key_field("[RETURN]\t").code, 28);
  EXPECT_EQ(read_key_field("Axyz\t").code, 29);
  // For the function keys only the third character after "[" is looked at.
  EXPECT_EQ(read_key_field("[Fx5]\t").code, 246);
  EXPECT_EQ(read_key_field("[F10]xyz\t").tab, 8u);
}

TEST(KeyField, NamesOutsideTheTablesBindNothing) {
  const std::string fields[] = {
      "[F1]\t",            // the third character is "]", not a digit
      "[FA]\t", "[de]\t",  // names are not upper-cased
      "[DX]\t", "[S]\t",  "[X]\t", "[Z]\t",
      "^\\\t",  // "\" after "^" is no prefix and not in the character table
      "\\;\t",  "^:\t",   "@^\t",  "*\t",   "\x82\xA0\t",  // a kanji
  };
  for (const std::string& field : fields) {
    KeyField key = read_key_field(field);
    EXPECT_EQ(key.kind, KeyFieldKind::unbound) << field;
    EXPECT_EQ(key.tab, field.size() - 1) << field;
  }
}

TEST(KeyField, MalformedFieldsAreKeyErrors) {
  const std::string fields[] = {
      "\\ A\t",                       // a prefix followed by a blank
      "^\t",                          // ... or by a control character
      "\\@\t",                        // "@" is the GRPH prefix there, and TAB follows it
      "[\t",                          // "[" followed by a control character
      "[\n",     "[",       "A B\t",  // a blank before the TAB
      "A\x01\t", "A",       "A\n",    // the line ends without the TAB
      " \t",     "[D E]\t", "\\",    "",
  };
  for (const std::string& field : fields) {
    EXPECT_EQ(read_key_field(field).kind, KeyFieldKind::bad) << field;
  }
}

TEST(KeyField, EveryNamedKeyHasItsOwnValue) {
  // Distinct names must never share a code: dispatch finds a key by its code alone.
  const char* names[] = {"[DE]", "[DO]", "[RD]", "[RE]", "[RU]", "[ST]", "[SC]", "[ ]",
                         "[E]",  "[I]",  "[T]",  "[B]",  "[H]",  "[C]",  "[U]",  "[<]",
                         "[>]",  "[\\]", "[^]",  "[@]",  "[[]",  "[;]",  "[:]",  "[L]"};
  std::set<std::int16_t> codes;
  for (const char* name : names) codes.insert(read_key_field(std::string(name) + "\t").code);
  for (char c : std::string("1234567890-QWERTYUIOPASDFGHJKL]ZXCVBNM,./_")) {
    codes.insert(read_key_field(std::string(1, c) + "\t").code);
  }
  for (const char* f :
       {"[F01]", "[F02]", "[F03]", "[F04]", "[F05]", "[F06]", "[F07]", "[F08]", "[F09]", "[F10]"}) {
    codes.insert(read_key_field(std::string(f) + "\t").code);
  }
  EXPECT_EQ(codes.size(), std::size(names) + 42 + 10);
}

}  // namespace
}  // namespace qx::config
