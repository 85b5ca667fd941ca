/*
 * Feeds key definition texts from memory to read_key_lines and checks what it leaves in the
 * fixture's qx: the binding rows up to the end row, the help rows, and the text area that holds
 * the commands. Valid texts go through read(); read_to_end() is for texts whose outcome is an exit
 * code, and error tests then look for the reason on the console. Several tests read more than once
 * into the same qx, so they also rely on each read replacing the bindings of the one before.
 */
#include "config/key_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_fixture.hpp"

namespace qx {
namespace {

// Holds copies as strings, because a stored binding only points at its command text and the next
// read writes over that text.
struct Row {
  std::int16_t code;
  std::string condition;
  std::string command;
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this by its name and namespace; without it a failed comparison would print the
// rows as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << "{" << row.code << ", \"" << row.condition << "\", \"" << row.command << "\"}";
}

class KeyFile : public test::ConfigTest {
 protected:
  void read(std::string_view text) {
    config::MemoryLines lines(text);
    read_key_lines(qx, lines);
  }
  // Gives -1 when the reader returns normally, otherwise the code it ended the program with.
  int read_to_end(std::string_view text) {
    return exit_code_of([&] { read(text); });
  }
  // The stored rows up to the end row.
  std::vector<Row> rows() const {
    std::vector<Row> out;
    for (const KeyBinding& b : qx.bindings) {
      if (b.code == kEndRow) break;
      out.push_back({b.code, b.condition, b.command_text});
    }
    return out;
  }
  std::string help_row(int i) const { return qx.key_help_rows[i].data(); }
  bool shows_reason(std::string_view reason_utf8) const {
    return test::screen_has_row(con, "キー定義ﾌｧｲﾙQX.KEYエラー :" + std::string(reason_utf8));
  }
};

TEST_F(KeyFile, ConditionFieldsAndWhatIsStored) {
  struct Case {
    std::string field;
    std::string stored;
  };
  // The fields stay within three bytes after the dot; the full-width case counts as 2 + 1 bytes.
  const Case cases[] = {
      {"*", "*"},
      {"_", "_"},
      {"\\", "\\"},
      {"", "\t"},  // an empty field: a further line of the command above
      {".", ""},   // the dot alone: entries without an extension
      {".txt", ".TXT"},
      {".a1", ".A1"},
      {".ABC", ".ABC"},
      {".$$$", ".$$$"},
      {sjis(".ａb"), sjis(".Ａ") + "B"},  // full-width letters are upper-cased too
      {sjis(".あ"), sjis(".あ")},
  };
  for (const Case& c : cases) {
    read("A\t" + c.field + "\tLESS $C\n");
    EXPECT_EQ(rows(), (std::vector<Row>{{29, c.stored, "LESS $C"}})) << c.field;
  }
}

// A line that stops right after the key's TAB counts as well: in "A\t\n" the condition begins with
// the line end. A TAB in that place is different, as the empty field above shows.
TEST_F(KeyFile, ConditionsBeginningWithABlankOrAControlCharacterIgnoreTheLine) {
  for (std::string line : {"A\t\n", "A\t \tx\n", "A\t\x01\tx\n", "A\t", "\t \tx\n", "\t\n"}) {
    EXPECT_EQ(read_to_end(line), -1) << line;
    EXPECT_TRUE(rows().empty()) << line;
  }
}

TEST_F(KeyFile, MalformedLinesEndTheProgramWithTheirReason) {
  struct Case {
    std::string line;
    const char* reason;
  };
  // The reason tells which part failed: the key field, the extension, an extension of more than
  // three bytes, or a one-character condition without a TAB directly after it.
  const Case cases[] = {
      {"\\ A\t*\tx\n", "ｷｰ"},
      {"^\t*\tx\n", "ｷｰ"},
      {"[\t*\tx\n", "ｷｰ"},
      {"A B\t*\tx\n", "ｷｰ"},
      {"A\n", "ｷｰ"},
      {"[DE]\n", "ｷｰ"},
      {"A\t?\tx\n", "拡張子"},
      {"A\tTXT\tx\n", "拡張子"},
      {"A\t.T T\tx\n", "拡張子"},
      {"A\t.TXT\n", "拡張子"},  // the line ends inside it
      {"\t.\x01\tx\n", "拡張子"},
      {"A\t.ABCD\tx\n", "拡張子が長い"},
      {"A\t.ABCDE\tx\n", "拡張子が長い"},
      {"A\t* \tx\n", "処理が無い"},
      {"A\t*x\tx\n", "処理が無い"},
      {"A\t_\n", "処理が無い"},
      {"\t\\ x\n", "処理が無い"},
  };
  for (const Case& c : cases) {
    // Starts each case on a fresh screen, since a reason left by the previous case would satisfy
    // the search below.
    con.text_mode_25();
    EXPECT_EQ(read_to_end("; comment\nB\t*\tb\n" + c.line + "C\t*\tc\n"), kExitError) << c.line;
    EXPECT_TRUE(shows_reason(c.reason)) << c.line;
  }
}

TEST_F(KeyFile, TheOffendingLineIsShownAsReadWithControlCharactersAsQuestionMarks) {
  // The escape sequence must arrive as plain text: sent as it is, "\x1b[2J" would clear the
  // screen. The last byte, 0x82, is a lead byte with no trail byte, so it becomes a question mark
  // too.
  EXPECT_EQ(read_to_end("A B\x1b[2J\x01\x82\n"), kExitError);
  int reason_row = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (test::row_trimmed(con, row) == "キー定義ﾌｧｲﾙQX.KEYエラー :ｷｰ") reason_row = row;
  }
  ASSERT_GT(reason_row, 1);
  EXPECT_EQ(test::row_trimmed(con, reason_row - 1), "A B?[2J??");
}

TEST_F(KeyFile, AFileOfCommentsOnlyGivesTheEndRowFirst) {
  read("; qx keys\n;\n\n; A\t*\tx\n");
  EXPECT_EQ(qx.bindings[0].code, kEndRow);
  read("");
  EXPECT_EQ(qx.bindings[0].code, kEndRow);
}

// "a" and "A" both give code 29. If only the repeated key row were dropped, its continuation rows
// would attach to B, the last key stored before them.
TEST_F(KeyFile, TheFirstDefinitionOfAKeyWinsWithItsContinuationRows) {
  read(
      "A\t.TXT\tfirst\n"
      "\t*\tfirst continued\n"
      "B\t*\tb\n"
      "a\t*\tsecond\n"  // the same key: dropped with the rows after it
      "\t*\tsecond continued\n"
      "\t\tsecond further line\n"
      "C\t*\tc\n"
      "\t\tc further line\n");
  EXPECT_EQ(rows(), (std::vector<Row>{{29, ".TXT", "first"},
                                      {kContinuationRow, "*", "first continued"},
                                      {45, "*", "b"},
                                      {43, "*", "c"},
                                      {kContinuationRow, "\t", "c further line"}}));
}

// An ignored key line still ends the previous key's group; otherwise "so is its continuation row"
// would become a further row of A.
TEST_F(KeyFile, RowsThatBelongToNoStoredKeyAreDropped) {
  read(
      "\t*\tbefore any key row\n"
      "A\t*\ta\n"
      "B\t \tB is ignored by its condition\n"
      "\t*\tso is its continuation row\n"
      "[F1]\t*\tno such key\n"
      "\t*\tnor its continuation row\n"
      "C\t*\tc\n");
  EXPECT_EQ(rows(), (std::vector<Row>{{29, "*", "a"}, {43, "*", "c"}}));
}

// The CR before a line end is cut by the same control character rule, and a command left empty
// still makes a row.
TEST_F(KeyFile, CommandsTakeTabsAsBlanksAndEndAtAControlCharacter) {
  read(
      "A\t*\tLESS\t$C\t\n"
      "B\t*\tCOPY $C\x01 hidden\n"
      "C\t*\tMORE\r\n"
      "D\t*\t\n");
  EXPECT_EQ(rows(),
            (std::vector<Row>{
                {29, "*", "LESS $C "}, {45, "*", "COPY $C"}, {43, "*", "MORE"}, {31, "*", ""}}));
}

// Block n, counted from 0, fills help rows 2n and 2n + 1. Its two lines are taken as they stand,
// so a comment, an empty line or a binding there is help text, padded with blanks to 80 bytes.
TEST_F(KeyFile, HelpBlocksFillThePairsInOrder) {
  read(
      ":normal\nf1 view\nf2 edit\n"
      ":shift\n;not a comment here\n\n"
      ":ctrl\n" +
      sjis("ＣＴＲＬ 表示") +
      "\nA\t*\tnot a row\n"
      "B\t*\tb\n");
  std::string blanks(80, ' ');
  EXPECT_EQ(help_row(0), "f1 view" + blanks.substr(7));
  EXPECT_EQ(help_row(1), "f2 edit" + blanks.substr(7));
  EXPECT_EQ(help_row(2), ";not a comment here" + blanks.substr(19));
  EXPECT_EQ(help_row(3), blanks);
  EXPECT_EQ(help_row(4), sjis("ＣＴＲＬ 表示") + blanks.substr(13));
  EXPECT_EQ(help_row(5), "A\t*\tnot a row" + blanks.substr(13));
  EXPECT_EQ(help_row(6), "");  // the GRPH pair stays empty
  EXPECT_EQ(help_row(7), "");
  EXPECT_EQ(rows(), (std::vector<Row>{{45, "*", "b"}}));
}

TEST_F(KeyFile, HelpTextsAreCutTo80BytesNeverInsideACharacter) {
  std::string kanji = sjis("漢");
  // 79 + 2 bytes is one too many, so the whole character gives way to a blank; 78 + 2 fits exactly
  // and only "zz" is cut.
  read(":\n" + std::string(79, 'x') + kanji + "\n" + std::string(78, 'y') + kanji + "zz\n");
  EXPECT_EQ(help_row(0), std::string(79, 'x') + " ");
  EXPECT_EQ(help_row(1), std::string(78, 'y') + kanji);
}

TEST_F(KeyFile, AHelpBlockAtTheEndFillsWhatItHas) {
  read(":\nonly one\n");
  EXPECT_EQ(help_row(0), "only one" + std::string(72, ' '));
  EXPECT_EQ(help_row(1), "");
  // A block without lines leaves row 0 as the previous read filled it.
  read(":");
  EXPECT_EQ(help_row(0), "only one" + std::string(72, ' '));
}

TEST_F(KeyFile, BlocksAfterTheFourthAreReadAndDropped) {
  // The fifth block's two lines must still be consumed: otherwise "A" would be stored as a row and
  // "9", which has no TAB, would be a key error.
  read(":\n1\n2\n:\n3\n4\n:\n5\n6\n:\n7\n8\n:\nA\t*\tfifth\n9\nB\t*\tb\n");
  EXPECT_EQ(help_row(6).substr(0, 1), "7");
  EXPECT_EQ(help_row(7).substr(0, 1), "8");
  EXPECT_EQ(rows(), (std::vector<Row>{{45, "*", "b"}}));
}

TEST_F(KeyFile, ReadingAgainStartsOverAndKeepsTheHelpPairsNotFilled) {
  read(":\nold 0\nold 1\n:\nold 2\nold 3\n:\nold 4\nold 5\nA\t*\ta\nB\t*\tb\n\t*\tb2\n");
  read(":\nnew 0\nnew 1\nC\t*\tc\n");
  EXPECT_EQ(rows(), (std::vector<Row>{{43, "*", "c"}}));
  // Compares addresses, not text: the second read has to fill the text area from its beginning
  // again.
  EXPECT_EQ(qx.bindings[0].command_text, qx.binding_text_area.data());
  EXPECT_EQ(help_row(0).substr(0, 5), "new 0");
  EXPECT_EQ(help_row(1).substr(0, 5), "new 1");
  EXPECT_EQ(help_row(2).substr(0, 5), "old 2");
  EXPECT_EQ(help_row(5).substr(0, 5), "old 5");
}

TEST_F(KeyFile, Takes339RowsAndStopsAtThe340th) {
  std::string text = "A\t*\trow 1\n";
  for (int i = 2; i <= 339; ++i) text += "\t\trow " + std::to_string(i) + "\n";
  EXPECT_EQ(read_to_end(text), -1);
  EXPECT_EQ(rows().size(), 339u);
  // The end row takes a slot of its own after the 339 rows, at index 339.
  EXPECT_EQ(qx.bindings[339].code, kEndRow);
  EXPECT_EQ(read_to_end(text + "\t\trow 340\n"), kExitError);
  EXPECT_TRUE(shows_reason("ｵｰﾊﾞｰﾌﾛｰ"));
}

TEST_F(KeyFile, Takes8139BytesOfCommandTextAndNoMore) {
  // Eight commands of 1000 bytes and one of 130, each with its NUL: 8,139 bytes.
  std::string text = "A\t*\t" + std::string(1000, 'a') + "\n";
  for (int i = 0; i < 7; ++i) text += "\t\t" + std::string(1000, 'b') + "\n";
  // 8 x 1001 + 131 = 8,139 bytes fit; one more letter makes 8,140. With nine rows the row limit
  // plays no part.
  EXPECT_EQ(read_to_end(text + "\t\t" + std::string(130, 'c') + "\n"), -1);
  EXPECT_EQ(rows().size(), 9u);
  EXPECT_EQ(read_to_end(text + "\t\t" + std::string(131, 'c') + "\n"), kExitError);
  EXPECT_TRUE(shows_reason("ｵｰﾊﾞｰﾌﾛｰ"));
}

TEST_F(KeyFile, ALineOfMoreThan1023BytesIsTakenInPieces) {
  read(";" + std::string(1022, 'x') + "A\t*\tsecond piece\n" +  // the second piece is a row
       "B\t*\t" + std::string(1019, 'c') + "\n");               // its line end comes alone
  EXPECT_EQ(rows(),
            (std::vector<Row>{{29, "*", "second piece"}, {45, "*", std::string(1019, 'c')}}));
}

}  // namespace
}  // namespace qx
