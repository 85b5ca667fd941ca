// expand_command: the macro table on real panes, the entry macros refused, "%NAME%" values,
// "$M" repetition, comment and continuation rows, and the limits of the command buffer.
#include "commands/expand.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.hpp"
#include "core/messages.hpp"

namespace qx::test {
namespace {

using Lines = std::vector<std::string>;

// Adds nothing to CommandBufferTest. The tests bind command rows with bind or bind_bytes and run
// them through expand_row, or hand a single text to expand_text, then read the result through
// lines, marks and qx.com_buf.
class Expand : public CommandBufferTest {};

TEST_F(Expand, MacroTableOnThePaneOfDocWithTheCursorOnReadme) {
  cursor_on("README.TXT");
  struct Case {
    const char* text;
    const char* line;
  };
  // A dollar takes exactly one character after it. "$$i" is therefore "$$" followed by a plain
  // "i", and the unlisted "$Z" disappears while its "b" stays. A dollar at the end of the text has
  // nothing to take and inserts nothing.
  const Case cases[] = {
      {"$C", "A:\\DOC\\README.TXT"},
      {"$X", "A:\\DOC\\README"},
      {"$N", "README"},
      {"$E", ".TXT"},
      {"$D", "A:"},
      {"$P", "\\DOC"},
      {"$T", "\\DOC\\"},
      {"$d", "A:"},
      {"$p", "\\"},
      {"$t", "\\"},
      {"$$", "$"},
      {"$$i", "$i"},
      {"$K", "A:\\QX.KEY"},
      {"$e", "A:\\QX.EXT"},
      {"$年$月$日", "910715"},
      {"%%", "%"},
      {"a$", "a"},
      {"$Zb", "b"},
  };
  for (const Case& c : cases) {
    // An assertion, because after a failed expansion the lines compared next would not belong to
    // this case.
    ASSERT_EQ(expand_text(c.text), Expansion::completed) << c.text;
    EXPECT_EQ(lines(), Lines{c.line}) << c.text;
  }
}

TEST_F(Expand, RootNoExtensionAndDirectory) {
  struct Case {
    const char* path;
    const char* entry;
    const char* text;
    const char* line;
  };
  // In the root "$P" and "$T" are the same single backslash, while in DOC only "$T" ends with one.
  // An entry without an extension makes "$E" empty, so "$X" and "$C" give the same path.
  const Case cases[] = {
      {"A:\\", "X.TXT", "$P $T", "\\ \\"},
      {"A:\\DOC\\", "NOTES", "[$E] $C $X", "[] A:\\DOC\\NOTES A:\\DOC\\NOTES"},
      {"A:\\DOC\\", "ARC.DOC", "$C", "A:\\DOC\\ARC.DOC"},  // no final backslash
  };
  for (const Case& c : cases) {
    show(0, c.path);
    cursor_on(c.entry);
    ASSERT_EQ(expand_text(c.text), Expansion::completed) << c.text;
    EXPECT_EQ(lines(), Lines{c.line}) << c.text;
  }
}

TEST_F(Expand, UnlistedMacrosAreReportedAndSkipped) {
  const char* cases[] = {"$Z", "a$", "$　"};  // a full-width blank: the macro is its lead byte
  for (const char* text : cases) {
    con.text_mode_25();
    ASSERT_EQ(expand_text(text), Expansion::completed) << text;
    EXPECT_TRUE(screen_contains(con, "QX.KEYに変な内部変数がある")) << text;
  }
}

TEST_F(Expand, AnotherCharacterAfterADollarWithADateLeadByteIsSwallowedSilently) {
  // Raw bytes are bound because the pair is no date character. The hex escape ends at "y", which
  // is no hex digit, so the dollar takes both 0x8C and 0x41 and no "A" is left in "xy".
  bind_bytes("A\t*\tx$\x8C\x41y\r\n");  // 0x8C 0x41 is not 月
  ASSERT_EQ(expand_row(0), Expansion::completed);
  EXPECT_EQ(lines(), Lines{"xy"});
  EXPECT_FALSE(screen_contains(con, "QX.KEY"));
}

TEST_F(Expand, EntryMacrosAreRefusedOnAVolumeLabelAndInAnEmptyPane) {
  fx.rebuild({{"QX_LABELS", "A=MYDISK"}});
  show(0, "A:\\");
  cursor_on("MYDISK");
  for (const char* macro : {"$C", "$X", "$N", "$E"}) {
    // The macro stands in the second row, so "first" has already been expanded when the refusal
    // comes.
    bind(std::string("A\t*\tfirst\r\n\t\tco ") + macro + "\r\n");
    EXPECT_EQ(expand_row(0), Expansion::abandoned) << macro;
    EXPECT_EQ(qx.com_buf.line_count, 0) << macro;  // the line before it is dropped too
  }
  // The mask must be set before show reads the pane again. It matches no entry, which leaves
  // nothing under the cursor.
  std::strcpy(qx.pane[0].mask, "NONE.*");
  show(0, "A:\\");
  ASSERT_EQ(qx.pane[0].entry_count, 0);
  // "$M" is refused here because the pane has no entries at all. In a pane that has entries but no
  // marks, the line with "$M" is just left out and the command completes.
  for (const char* macro : {"$C", "$X", "$N", "$E", "$M"}) {
    EXPECT_EQ(expand_text(macro), Expansion::abandoned) << macro;
  }
  // Drive and path come from the pane and not from an entry, so an empty pane still gives "A:" and
  // "\".
  ASSERT_EQ(expand_text("$D$P"), Expansion::completed);
  EXPECT_EQ(lines(), Lines{"A:\\"});
  EXPECT_FALSE(screen_contains(con, "QX.KEY"));
}

TEST_F(Expand, ASideMapMarksWhatTheExpansionInserted) {
  fx.rebuild({{"WORK", "/tmp/x y"}});
  cursor_on("README.TXT");
  ASSERT_EQ(expand_text("co $C %WORK% $$ %% $D"), Expansion::completed);
  ASSERT_EQ(lines(), Lines{"co A:\\DOC\\README.TXT /tmp/x y $ % A:"});
  // One mark per character of the line: 3 typed, 17 for the path, a blank, 8 for the value with
  // its inner blank, 5 for " $ % " and 2 for the drive. The single characters made from "$$" and
  // "%%" count as typed.
  EXPECT_EQ(marks(0), "...^^^^^^^^^^^^^^^^^.^^^^^^^^.....^^");
}

TEST_F(Expand, EnvironmentVariables) {
  fx.rebuild({{"WORK", "C:\\TMP\\"}});
  struct Case {
    const char* text;
    const char* line;
    bool not_set_message;
  };
  // The second percent closes the name, so the WORK after it is plain text. In "%%WORK%%" each
  // pair becomes one percent first, and no variable is looked up.
  const Case cases[] = {
      {"%WORK%WORK", "C:\\TMP\\WORK", false},
      {"%TMP%", "A:\\TMP\\", false},  // the DOS view of a host path
      {"a%NOPE%b", "ab", true},
      {"%%WORK%%", "%WORK%", false},
  };
  for (const Case& c : cases) {
    // The last case expects no message right after a case that shows one, so each case needs a
    // fresh screen.
    con.text_mode_25();
    ASSERT_EQ(expand_text(c.text), Expansion::completed) << c.text;
    EXPECT_EQ(lines(), Lines{c.line}) << c.text;
    EXPECT_EQ(screen_contains(con, "環境変数 'NOPE' は設定されていません"), c.not_set_message) << c.text;
  }
}

// The row runs nothing and says again what was said when the file was read: its file, its
// line and the reason. The program goes on.
TEST_F(Expand, AVariableWithoutItsClosingPercentRunsNothingOfTheCommand) {
  qx.key_file = "A:\\QX.KEY";
  // A blank ends the search for the closing percent, so "%TM P%" counts as unclosed. In "%%%A" the
  // first two make one percent and the third opens a name that never ends.
  for (const char* text : {"x %TMP", "x %TM P%", "%", "x %%%A"}) {
    con.text_mode_25();
    // The faulty text is on the second line of the bound file, which is the line number the
    // message must give.
    bind("A\t*\tfirst\r\n\t\t" + std::string(text) + "\r\n");
    EXPECT_EQ(expand_row(0), Expansion::abandoned) << text;
    EXPECT_EQ(qx.com_buf.line_count, 0) << text;
    EXPECT_TRUE(screen_contains(con, "A:\\QX.KEY の 2 行目: 対になる % が無いので")) << text;
  }
  EXPECT_EQ(expand_text("x %%A"), Expansion::completed);  // "%%" is one "%"
}

TEST_F(Expand, AVariableNameBeyondTheLineBufferRefusesTheCommand) {
  const std::string name(255, 'V');
  fx.rebuild({{name, "value"}});
  ASSERT_EQ(expand_text("%" + name + "%"), Expansion::completed);
  EXPECT_EQ(lines(), Lines{"value"});
  // This name has 256 characters and is not set. An unset variable would still complete the
  // expansion, so the refusal comes from the length alone.
  EXPECT_EQ(expand_text("%" + name + "V%"), Expansion::abandoned);
  EXPECT_TRUE(screen_contains(con, "ｺﾏﾝﾄﾞ行が長過ぎます"));
}

TEST_F(Expand, MarkerBytesInAVariablesValueAreNoMarkers) {
  fx.rebuild({{"V", "<\x01\x02>"}});
  show(0, "A:\\");
  mark("X.TXT");
  // The key is queued first because the editor opens and reads it inside expand_text. The 37
  // blanks in the expected line are the padding of the editor's empty field.
  con.push_key(static_cast<std::uint16_t>(0x1C00 | '\r'));  // RETURN in the editor
  ASSERT_EQ(expand_text("x%V%$M$i"), Expansion::completed);
  // The editor opened where "$i" stood, the line was split where "$M" stood.
  EXPECT_EQ(lines(), Lines{"x<\x01\x02>A:\\X.TXT" + std::string(37, ' ')});
}

TEST_F(Expand, DateMacrosBeforeTheFirstTitleRedrawAndCutShort) {
  bind_bytes("A\t*\tx$\x94");  // the character's second byte is missing: the text ends
  ASSERT_EQ(expand_row(0), Expansion::completed);
  EXPECT_EQ(lines(), Lines{"x"});
  // With date_text all NUL the three macros insert nothing, and only the brackets are left.
  std::memset(qx.date_text, 0, sizeof qx.date_text);
  ASSERT_EQ(expand_text("[$年$月$日]"), Expansion::completed);
  EXPECT_EQ(lines(), Lines{"[]"});
}

TEST_F(Expand, CommentRowsAreSkippedTheirContinuationRowsTaken) {
  // The row with one tab and its own extension starts another binding, so the command ends there
  // and the row below it belongs to that binding.
  bind("A\t*\t; a note\r\n\t\tup\r\n\t\t;\r\n\t\tdo\r\n\t.TXT\tnot this\r\n\t\tnor this\r\n");
  ASSERT_EQ(expand_row(0), Expansion::completed);
  EXPECT_EQ(lines(), (Lines{"up", "do"}));
  // The list ends with one more NUL after the last line.
  const auto end = static_cast<std::size_t>(qx.com_buf.lines[1]) + 3;
  // The offset of "do" plus 2 is the NUL of that line, and plus 3 is the one that closes the list.
  EXPECT_EQ(qx.com_buf.text[end], '\0');
}

TEST_F(Expand, MarkedFilesRepeatTheLine) {
  show(0, "A:\\");
  // Y is marked before X, yet the line for X must come first: the order of marking does not count.
  mark("Y.TXT");
  mark("X.TXT");
  bind("A\t*\techo 1\r\n\t\tcopy $M B:\\\r\n\t\techo 2\r\n");
  ASSERT_EQ(expand_row(0), Expansion::completed);
  EXPECT_EQ(lines(), (Lines{"echo 1", "copy A:\\X.TXT B:\\", "copy A:\\Y.TXT B:\\", "echo 2"}));
  EXPECT_EQ(marks(1), ".....^^^^^^^^....");
  // Only the mark bit is cleared, and the same bound rows are then expanded again.
  for (int i = 0; i < qx.pane[0].entry_count; ++i) qx.file_table[0][i].attr &= ~kMarkBit;
  ASSERT_EQ(expand_row(0), Expansion::completed);
  EXPECT_EQ(lines(), (Lines{"echo 1", "echo 2"}));  // with no marked entry the line vanishes
}

TEST_F(Expand, MarkedFileLinePartsBeyondTheirBuffersRefuseTheCommand) {
  show(0, "A:\\");
  mark("X.TXT");
  struct Case {
    std::size_t prefix, suffix;
    Expansion result;
  };
  // The text before "$M" may have 255 characters and the text after it 81. Each refused case
  // exceeds one limit and leaves the other part empty.
  const Case cases[] = {
      {255, 81, Expansion::completed},
      {256, 0, Expansion::abandoned},
      {0, 82, Expansion::abandoned},
  };
  for (const Case& c : cases) {
    con.text_mode_25();
    const std::string text = std::string(c.prefix, 'p') + "$M" + std::string(c.suffix, 's');
    ASSERT_EQ(expand_text(text), c.result) << c.prefix << " " << c.suffix;
    if (c.result == Expansion::completed) {
      EXPECT_EQ(lines(),
                Lines{std::string(c.prefix, 'p') + "A:\\X.TXT" + std::string(c.suffix, 's')});
    } else {
      EXPECT_TRUE(screen_contains(con, "ｺﾏﾝﾄﾞ行が長過ぎます")) << c.prefix << " " << c.suffix;
    }
  }
}

// A command of n rows "up".
std::string rows_of_up(int n) {
  // Only the first row carries the key and extension columns; the rest start with two tabs to
  // continue it. It is written before the loop, so n below 1 still gives one row.
  std::string text = "A\t*\tup\r\n";
  for (int i = 1; i < n; ++i) text += "\t\tup\r\n";
  return text;
}

TEST_F(Expand, ACommandOf264LinesRunsA265thEndsTheProgram) {
  bind(rows_of_up(264));
  ASSERT_EQ(expand_row(0), Expansion::completed);
  EXPECT_EQ(qx.com_buf.line_count, 264);
  bind(rows_of_up(265));
  // Too many lines do not return abandoned but end the program, so the call has to run inside
  // exit_code_of.
  EXPECT_EQ(exit_code_of([&] { (void)expand_row(0); }), kExitError);
  EXPECT_TRUE(screen_contains(con, "エラー :COM_MAX over"));
}

TEST_F(Expand, MarkedFilesCountTowardsTheLineLimit) {
  for (int i = 0; i < 200; ++i) fx.dir.write("MANY/F" + std::to_string(i) + ".TXT", "");
  show(0, "A:\\MANY\\");
  for (int i = 0; i < qx.pane[0].entry_count; ++i) qx.file_table[0][i].attr |= kMarkBit;
  // One row repeated for the 200 files would fit in 264 lines. The second row takes the count past
  // the limit.
  bind("A\t*\tx $M\r\n\t\ty $M\r\n");
  EXPECT_EQ(exit_code_of([&] { (void)expand_row(0); }), kExitError);
  EXPECT_TRUE(screen_contains(con, "エラー :COM_MAX over"));
}

TEST_F(Expand, TheCommandBufferHolds8480BytesOfLinesAndNoMore) {
  // 32 lines of 264 bytes and their NULs fill it exactly.
  fx.rebuild({{"BIG", std::string(264, 'b')}, {"HUGE", std::string(9000, 'h')}});
  // 32 lines stay far below the limit of 264, so only the bytes can run out: 32 times 265 is 8480.
  std::string text = "A\t*\t%BIG%\r\n";
  for (int i = 1; i < 32; ++i) text += "\t\t%BIG%\r\n";
  bind(text);
  ASSERT_EQ(expand_row(0), Expansion::completed);
  EXPECT_EQ(qx.com_buf.line_count, 32);
  // The added row has no text but still needs a byte for its NUL.
  bind(text + "\t\t\r\n");  // even an empty line more does not fit
  EXPECT_EQ(exit_code_of([&] { (void)expand_row(0); }), kExitError);
  EXPECT_TRUE(screen_contains(con, "エラー :COM_BUF over"));
  con.text_mode_25();
  // A single line longer than the whole buffer stops as it reaches the end.
  EXPECT_EQ(exit_code_of([&] { (void)expand_text("%HUGE%"); }), kExitError);
  EXPECT_TRUE(screen_contains(con, "エラー :COM_BUF over"));
}

}  // namespace
}  // namespace qx::test
