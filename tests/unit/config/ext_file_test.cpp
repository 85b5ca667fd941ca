#include "config/ext_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "config_fixture.hpp"

namespace qx {
namespace {

class ExtFile : public test::ConfigTest {
 protected:
  void read(std::string_view text) {
    config::MemoryLines lines(text);
    read_ext_lines(qx, lines);
  }
  int read_to_end(std::string_view text) {
    return exit_code_of([&] { read(text); });
  }
  int rule_count() const {
    int n = 0;
    while (qx.ext_rules[n].mode != 99) ++n;
    return n;
  }
  std::string label_of(const ExtRule* rule) const { return rule ? rule->label : "(none)"; }
  bool shows_error(std::string_view text_utf8) const {
    return test::screen_has_row(con, "エラー :" + std::string(text_utf8));
  }
};

TEST_F(ExtFile, RuleLinesAndWhatIsStored) {
  struct Case {
    std::string line;
    std::string ext;
    int mode;
    int skip;
    std::string label;
  };
  const Case cases[] = {
      {".DOC\t2\t0\tDOC:\n", ".DOC", 2, 0, "DOC:"},
      {".DOC 2 0 DOC:\n", ".DOC", 2, 0, "DOC:"},       // blanks instead of TABs
      {".DOC \t 1\t\t1c  x\n", ".DOC", 1, 0x1C, "x"},  // any run of white space
      {".DOC\t0\t0\tMy Doc\n", ".DOC", 0, 0, "My"},    // a label keeps its first word
      {".TXT\t1\t10\n", ".TXT", 1, 0x10, ""},          // no label: the empty text
      {".TXT\t256\t1FF\tL\n", ".TXT", 0, 0xFF, "L"},   // the low 8 bits
      {".TXT\t-1\t-1\tL\n", ".TXT", 0xFF, 0xFF, "L"},
      {".TXT\t+3\t0x1F\tL\n", ".TXT", 3, 0x1F, "L"},
      {".TXT\t99999999999\t0X123\tL\n", ".TXT", 0xFF, 0x23, "L"},
      // "0x" without a hexadecimal digit after it is read as 0, as formatted input reads it.
      {".TXT\t2\t0xZ\n", ".TXT", 2, 0, "Z"},
      {".TXT\t2\t0x\tL\n", ".TXT", 2, 0, "L"},
      {".TXT\t2\t-0X L\n", ".TXT", 2, 0, "L"},
      {".TXT\t2\t0x\n", ".TXT", 2, 0, ""},
      {".TXT\t2abc\n", ".TXT", 2, 0xABC & 0xFF, ""},
      {".doc\t2\t0\n", ".doc", 2, 0, ""},  // stored as written: it never matches
      {".\t2\t0\n", ".", 2, 0, ""},
      {sjis(".漢\t2\t0\t") + sjis("文書") + "\n", sjis(".漢"), 2, 0, sjis("文書")},
      // A number field that cannot be read is 0, and so is every field after it.
      {".TXT\tx\t5\tL\n", ".TXT", 0, 0, ""},
      {".TXT\t2\tzz\tL\n", ".TXT", 2, 0, ""},
      {".TXT\n", ".TXT", 0, 0, ""},
      {".TXT\t-\t5\n", ".TXT", 0, 0, ""},
  };
  for (const Case& c : cases) {
    read("*LHA e\n" + c.line);
    ASSERT_EQ(rule_count(), 1) << c.line;
    const ExtRule& rule = qx.ext_rules[0];
    EXPECT_EQ(std::string(rule.ext), c.ext) << c.line;
    EXPECT_EQ(rule.mode, c.mode) << c.line;
    EXPECT_EQ(rule.skip, c.skip) << c.line;
    EXPECT_EQ(std::string(rule.label), c.label) << c.line;
  }
}

TEST_F(ExtFile, OtherLinesAreIgnored) {
  read("; rules\n\n DOC 1 0\n.DOC is the\nTXT\t2\t0\n*LHA e\n");
  ASSERT_EQ(rule_count(), 1);
  EXPECT_STREQ(qx.ext_rules[0].ext, ".DOC");
  EXPECT_EQ(qx.ext_rules[0].mode, 0);  // "is" is no number
}

TEST_F(ExtFile, AnExtensionLongerThanFourCharactersIgnoresItsLine) {
  read("*LHA e\n.HTML\t2\t0\tHTML\n.HTM\t2\t0\tHTM\n");
  ASSERT_EQ(rule_count(), 1);
  EXPECT_STREQ(qx.ext_rules[0].ext, ".HTM");
  EXPECT_STREQ(qx.ext_text_area.data() + 1, "HTM");  // the label HTML was not stored
}

TEST_F(ExtFile, TheFirstRuleOfAnExtensionCountsAndMode99EndsTheTable) {
  read("*LHA e\n.A\t0\t0\tfirst\n.A\t0\t0\tsecond\n.B\t1\t0\tb\n.C\t99\t0\n.D\t0\t0\td\n");
  EXPECT_EQ(rule_count(), 3);
  EXPECT_EQ(label_of(find_ext_rule(qx, ".A")), "first");
  EXPECT_EQ(label_of(find_ext_rule(qx, ".B")), "b");
  EXPECT_EQ(find_ext_rule(qx, ".C"), nullptr);  // the rule of mode 99 hides itself
  EXPECT_EQ(find_ext_rule(qx, ".D"), nullptr);  // and every rule after it
  EXPECT_STREQ(qx.ext_rules[4].ext, ".D");      // though it is stored
  EXPECT_EQ(find_ext_rule(qx, ".a"), nullptr);
  EXPECT_EQ(find_ext_rule(qx, ""), nullptr);
}

TEST_F(ExtFile, Takes25RulesAndStopsAtThe26th) {
  std::string text = "*LHA e\n";
  for (int i = 0; i < 25; ++i) text += ".R" + std::to_string(i) + "\t2\t0\n";
  EXPECT_EQ(read_to_end(text), -1);
  EXPECT_EQ(rule_count(), 25);
  EXPECT_EQ(qx.ext_rules[25].mode, 99);
  EXPECT_EQ(read_to_end(text + ".R25\t2\t0\n"), kExitError);
  EXPECT_TRUE(shows_error("ﾌｧｲﾙ QX.EXT over"));
}

TEST_F(ExtFile, Takes233BytesOfLabelsAndNoMore) {
  // Each label takes its bytes and a NUL, a missing one its NUL alone.
  std::string text = "*LHA e\n.A\t0\t0\t" + std::string(200, 'a') + "\n.B\t0\t0\n.C\t0\t0\t";
  EXPECT_EQ(read_to_end(text + std::string(30, 'c') + "\n"), -1);
  EXPECT_EQ(label_of(find_ext_rule(qx, ".C")), std::string(30, 'c'));
  EXPECT_EQ(label_of(find_ext_rule(qx, ".B")), "");
  EXPECT_EQ(read_to_end(text + std::string(31, 'c') + "\n"), kExitError);
  EXPECT_TRUE(shows_error("ﾌｧｲﾙ QX.EXT over"));
  EXPECT_EQ(read_to_end("*LHA e\n.A\t0\t0\t" + std::string(900, 'a') + "\n"), kExitError);
}

TEST_F(ExtFile, TheExtractionCommandLine) {
  struct Case {
    std::string text;
    std::string command;  // empty: the program ends with the error "QX.EXT"
  };
  const Case cases[] = {
      {"*LHA e\n", "LHA e"},
      {"*LHA e\n.DOC\t2\t0\n", "LHA e"},
      {"*LHA x\n*LHA e -m\n", "LHA e -m"},  // the last one counts
      {"* LHA e\n*LHA e\n", "LHA e"},
      {"*" + std::string(63, 'L') + "\n", std::string(63, 'L')},
      {"*LHA e", "LHA e"},        // the last line without its line end
      {".DOC\t2\t0\n", ""},       // no "*" line
      {"*LHA e\n* LHA e\n", ""},  // followed by a blank
      {"*\tLHA e\n", ""},
      {"*\n", ""},
  };
  for (const Case& c : cases) {
    Qx fresh{fixture.dos, con, clock};
    config::MemoryLines lines(c.text);
    con.text_mode_25();
    int end = exit_code_of([&] { read_ext_lines(fresh, lines); });
    if (c.command.empty()) {
      EXPECT_EQ(end, kExitError) << c.text;
      EXPECT_TRUE(shows_error("QX.EXT")) << c.text;
    } else {
      EXPECT_EQ(end, -1) << c.text;
      EXPECT_EQ(std::string(fresh.extract_command), c.command) << c.text;
    }
  }
}

TEST_F(ExtFile, AnExtractionCommandOfMoreThan63CharactersIsRefused) {
  EXPECT_EQ(read_to_end("*" + std::string(64, 'L') + "\n"), kExitError);
  EXPECT_TRUE(shows_error("ﾌｧｲﾙ QX.EXT over"));
}

TEST_F(ExtFile, ReadingAgainStartsOverAndKeepsTheCommandWithoutAStarLine) {
  read("*LHA e\n.A\t0\t0\t" + std::string(200, 'a') + "\n.B\t1\t0\tb\n");
  read(".C\t2\t0\t" + std::string(200, 'c') + "\n");
  EXPECT_EQ(rule_count(), 1);
  EXPECT_EQ(label_of(find_ext_rule(qx, ".C")), std::string(200, 'c'));
  EXPECT_EQ(find_ext_rule(qx, ".A"), nullptr);
  EXPECT_STREQ(qx.extract_command, "LHA e");
  read("*UNLHA x\n");
  EXPECT_EQ(rule_count(), 0);
  EXPECT_STREQ(qx.extract_command, "UNLHA x");
  for (const ExtRule& rule : qx.ext_rules) EXPECT_EQ(rule.label, qx.ext_text_area.data());
}

}  // namespace
}  // namespace qx
