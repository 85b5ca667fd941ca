// The line editor on the in-memory console: every key, both modes, the 78 limit, the 255-byte
// line, and the editor as the expansion opens it for "$I" and "$i".
#include "commands/edit_line.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "command_fixture.hpp"
#include "console/keyboard_layout.hpp"

namespace qx::test {
namespace {

// key() packs the scan code into the high byte and the character into the low one. Keys that type
// no character leave the low byte 0, so just the scan code tells them apart.
constexpr std::uint16_t kReturn = key(keys::kReturn, '\r');
constexpr std::uint16_t kEsc = key(keys::kEsc, 0x1B);
constexpr std::uint16_t kDel = key(keys::kDelete);
constexpr std::uint16_t kBs = key(keys::kBackspace, 0x08);
constexpr std::uint16_t kIns = key(keys::kInsert);
constexpr std::uint16_t kLeft = key(keys::kLeft);
constexpr std::uint16_t kRight = key(keys::kRight);
constexpr std::uint16_t kHome = key(keys::kHomeClr);
constexpr std::uint16_t kEnd = key(keys::kHelp);
// CTRL with a letter, as the keyboard gives it: the letter's key and its control character.
constexpr std::uint16_t ctrl(char letter) {
  // Bit 0x20 makes the letter lower case for the key lookup, and its low five bits are the control
  // character: 'A' (0x41) is looked up as 'a' (0x61) and sent as 0x01.
  return key(keys::key_for_character(static_cast<char>(letter | 0x20))->scan,
             static_cast<char>(letter & 0x1F));
}

// The key that types a character (its scan code does not matter to the editor).
constexpr std::uint16_t typed(char c) { return key(0x20, c); }
// Text that no key types, as the keyboard delivers it: a double-byte character as its lead
// byte and then its trail byte, a character with no Shift-JIS form as code 0.
constexpr std::uint16_t text(char c) { return key(keys::kText, c); }
constexpr std::uint16_t kNoShiftJis = key(keys::kText, 0);

// Calls the editor directly, without the expansion around it. Keys are queued before edit_line
// runs, and a script that does not end in RETURN or ESC makes it throw KeyScriptExhausted when it
// asks for more.
class EditLine : public CommandBufferTest {
 protected:
  EditLine() { enter_message_area(); }
  void enter_message_area() {
    // The window's three rows are screen rows 23 to 25: the tests look for the edited line on row
    // 24 and for the editor's messages on row 25.
    con.set_window(1, 23, 80, 25);
    con.goto_xy(1, 3);
  }
  // Edits `text` from `position` with the keys; the text afterwards, or "(cancelled)".
  std::string edit(const std::string& text, int position, const std::vector<std::uint16_t>& keys) {
    for (std::uint16_t k : keys) con.push_key(k);
    // Clearing supplies the terminating zero that memcpy leaves out, and drops the text and marks
    // of the case before.
    line = {};
    std::memcpy(line.text.data(), text.data(), text.size());
    return edit_line(qx, line, position) ? std::string(line.text.data()) : "(cancelled)";
  }
  // As edit, with the modifiers held with each key.
  std::string edit_held(const std::string& text, int position, const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& k : keys) con.push_key(k.key, k.shift);
    line = {};
    std::memcpy(line.text.data(), text.data(), text.size());
    return edit_line(qx, line, position) ? std::string(line.text.data()) : "(cancelled)";
  }
  LineBuffer line;
};

TEST_F(EditLine, EachKey) {
  struct Case {
    const char* what;
    std::string text;
    int position;
    std::vector<std::uint16_t> keys;
    std::string result;
  };
  // In "left and right" the position goes from 1 to 0 and stays there at the second LEFT; X makes
  // it 1, and three RIGHTs bring it to 4, the end, where Y is appended. 0x81 and 0xE0 are
  // Shift-JIS lead bytes, ignored when they come with an ordinary scan code; 0xB1 is a whole
  // character and is taken.
  const Case cases[] = {
      {"RETURN accepts", "abc", 1, {kReturn}, "abc"},
      {"typing inserts", "abc", 1, {typed('X'), typed('Y'), kReturn}, "aXYbc"},
      {"typing at the end grows", "abc", 3, {typed('d'), kReturn}, "abcd"},
      {"INS: overwrite", "abc", 0, {kIns, typed('X'), typed('Y'), kReturn}, "XYc"},
      {"overwrite at the end grows", "ab", 1, {kIns, typed('X'), typed('Y'), kReturn}, "aXY"},
      {"INS twice: insert again", "abc", 0, {kIns, kIns, typed('X'), kReturn}, "Xabc"},
      {"DEL removes under the cursor", "abc", 1, {kDel, kReturn}, "ac"},
      {"DEL at the end: nothing", "abc", 3, {kDel, kReturn}, "abc"},
      {"BS removes before", "abc", 2, {kBs, kReturn}, "ac"},
      {"BS at 0 removes the first byte", "abc", 0, {kBs, kReturn}, "bc"},
      {"left and right",
       "abc",
       1,
       {kLeft, kLeft, typed('X'), kRight, kRight, kRight, typed('Y'), kReturn},
       "XabcY"},
      {"half-width katakana is typed", "", 0, {typed('\xB1'), kReturn}, "\xB1"},
      {"control and other codes are ignored",
       "a",
       1,
       {typed('\x07'), typed('\x81'), typed('\xE0'), typed('\x7F'), kReturn},
       "a"},
      {"ESC cancels", "abc", 0, {typed('X'), kEsc}, "(cancelled)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edit(c.text, c.position, c.keys), c.result) << c.what;  // false: cancelled
  }
}

TEST_F(EditLine, DoubleByteCharactersAreOneCharacterOfTwoBytes) {
  struct Case {
    const char* what;
    std::string text;
    int position;
    std::vector<std::uint16_t> keys;
    std::string result;
  };
  // The trail byte of ソ is 0x5C, the code of the backslash, so it shows whether the editor walks
  // by characters or by bytes.
  const std::string kan = "\x8A\xBF", ji = "\x8E\x9A", so = "\x83\x5C";  // 漢 字 ソ
  const std::uint16_t K1 = text('\x8A'), K2 = text('\xBF'), J1 = text('\x8E'), J2 = text('\x9A');
  // Overwriting replaces whole characters, so the length can change: x over 漢 turns 4 bytes into
  // 3, and 漢 over a turns 3 into 4. A lead byte without its trail is dropped, and the next key
  // still does its work. At 254 bytes there is room for one byte but not for a character of two.
  const Case cases[] = {
      {"typed", "", 0, {K1, K2, J1, J2, kReturn}, kan + ji},
      {"inserted between bytes", "ab", 1, {K1, K2, kReturn}, "a" + kan + "b"},
      {"BS removes the whole character", kan + ji, 4, {kBs, kReturn}, kan},
      {"DEL removes the whole character", kan + ji, 0, {kDel, kReturn}, ji},
      {"left steps over it", kan + ji, 4, {kLeft, typed('x'), kReturn}, kan + "x" + ji},
      {"right steps over it", kan + ji, 0, {kRight, typed('x'), kReturn}, kan + "x" + ji},
      {"a start inside one is its start", kan + ji, 1, {typed('x'), kReturn}, "x" + kan + ji},
      {"overwritten by a byte", kan + ji, 0, {kIns, typed('x'), kReturn}, "x" + ji},
      {"overwriting a byte", "abc", 0, {kIns, K1, K2, kReturn}, kan + "bc"},
      {"a trail byte 0x5C is no character of its own", "a" + so, 3, {kBs, kReturn}, "a"},
      {"a lead byte without its trail types nothing", "", 0, {K1, typed('y'), kReturn}, "y"},
      {"a lead byte before RETURN", "a", 1, {K1, kReturn}, "a"},
      {"a lead byte before ESC", "a", 1, {K1, kEsc}, "(cancelled)"},
      {"no Shift-JIS form: refused, the rest taken", "", 0,
       {typed('a'), kNoShiftJis, typed('b'), kReturn}, "ab"},
      {"a full line takes no character", std::string(254, 'x'), 0, {K1, K2, kReturn},
       std::string(254, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edit(c.text, c.position, c.keys), c.result) << c.what;
  }
}

// The keys of line editors elsewhere: to the start and the end, erasing to either, the word
// before, moves by words; on double-byte text none of them splits a character. Each case types
// "|" where the cursor ends up, so the position is seen in the result.
TEST_F(EditLine, StartEndErasingAndWordKeys) {
  struct Case {
    const char* what;
    std::string text;
    int position;
    std::vector<KeyEvent> keys;
    std::string result;
  };
  const std::string kan = "\x8A\xBF", ji = "\x8E\x9A", so = "\x83\x5C";  // 漢 字 ソ
  const KeyEvent bar{typed('|')}, ret{kReturn};
  // These carry the same key codes as the plain cursor keys; the modifier bit alone makes them
  // word moves, as the case with a plain kLeft shows.
  const KeyEvent ctrl_left{kLeft, kCtrlBit}, ctrl_right{kRight, kCtrlBit};
  // CTRL+W takes the separators just before the cursor, then the word before them. In "re
  // A:\DOC\OLD.TXT" from 17 it erases bytes 10 to 16; a second press takes the backslash at 9 and
  // DOC, back to 6. The dot is no separator. End goes behind the last character that is not blank,
  // but not beyond 78, and back to 77 where 78 is a trail byte.
  const Case cases[] = {
      {"Home", "re A:\\X.TXT", 5, {{kHome}, bar, ret}, "|re A:\\X.TXT"},
      {"CTRL+A", "abc", 2, {{ctrl('A')}, bar, ret}, "|abc"},
      {"End", "abc", 1, {{kEnd}, bar, ret}, "abc|"},
      {"CTRL+E", kan + ji, 0, {{ctrl('E')}, bar, ret}, kan + ji + "|"},
      {"End stops before the blanks that end the line", "re A.TXT B.TXT" + std::string(37, ' '),
       3, {{kEnd}, bar, ret}, "re A.TXT B.TXT|" + std::string(37, ' ')},
      {"CTRL+E from inside the blanks goes back to the text", kan + "  x   ", 8,
       {{ctrl('E')}, bar, ret}, kan + "  x|   "},
      {"End on a line of blanks goes to its start", "    ", 2, {{kEnd}, bar, ret}, "|    "},
      {"End beyond column 79 stops there", std::string(90, 'x'), 0, {{kEnd}, bar, ret},
       std::string(78, 'x') + "|" + std::string(12, 'x')},
      {"End beyond column 79 never inside a character", std::string(77, 'x') + kan + "yz", 0,
       {{kEnd}, bar, ret}, std::string(77, 'x') + "|" + kan + "yz"},
      {"CTRL+U erases to the start", "re OLD.TXT NEW", 11, {{ctrl('U')}, bar, ret}, "|NEW"},
      {"CTRL+U at the start erases nothing", "abc", 0, {{ctrl('U')}, bar, ret}, "|abc"},
      {"CTRL+K erases to the end", "re OLD.TXT NEW", 10, {{ctrl('K')}, bar, ret}, "re OLD.TXT|"},
      {"CTRL+K at the end erases nothing", "abc", 3, {{ctrl('K')}, bar, ret}, "abc|"},
      {"CTRL+W erases the word before", "re A:\\DOC\\OLD.TXT", 17, {{ctrl('W')}, bar, ret},
       "re A:\\DOC\\|"},
      {"CTRL+W twice: the separator, then the word", "re A:\\DOC\\OLD.TXT", 17,
       {{ctrl('W')}, {ctrl('W')}, bar, ret}, "re A:\\|"},
      {"CTRL+W over blanks", "co X.TXT   ", 11, {{ctrl('W')}, bar, ret}, "co |"},
      {"CTRL+W inside a word keeps its rest", "re OLDNAME", 6, {{ctrl('W')}, bar, ret},
       "re |NAME"},
      {"CTRL+W at the start erases nothing", "abc", 0, {{ctrl('W')}, bar, ret}, "|abc"},
      {"CTRL+W on double-byte text", "re " + kan + ji + " " + ji + kan, 12,
       {{ctrl('W')}, bar, ret}, "re " + kan + ji + " |"},
      {"a trail byte 0x5C is no separator", "re A:\\" + so + kan, 10, {{ctrl('W')}, bar, ret},
       "re A:\\|"},
      {"CTRL+LEFT to the word's start", "re A:\\DOC\\OLD.TXT", 17,
       {ctrl_left, bar, ret}, "re A:\\DOC\\|OLD.TXT"},
      {"CTRL+LEFT twice", "co " + kan + ji + " B:\\", 10, {ctrl_left, ctrl_left, bar, ret},
       "co |" + kan + ji + " B:\\"},
      {"CTRL+LEFT at the start stays", "abc", 0, {ctrl_left, bar, ret}, "|abc"},
      {"CTRL+RIGHT to the word's end", "re OLD.TXT NEW", 0, {ctrl_right, bar, ret},
       "re| OLD.TXT NEW"},
      {"CTRL+RIGHT over double-byte words", "re " + kan + ji + " " + ji, 2,
       {ctrl_right, bar, ret}, "re " + kan + ji + "| " + ji},
      {"CTRL+RIGHT at the end stays", "abc", 3, {ctrl_right, bar, ret}, "abc|"},
      {"a plain cursor key moves one character", "re " + kan, 5, {{kLeft}, bar, ret},
       "re |" + kan},
      {"End then BS, Home then DEL", "abc", 1, {{kEnd}, {kBs}, {kHome}, {kDel}, ret}, "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edit_held(c.text, c.position, c.keys), c.result) << c.what;
  }
}

// From 77 a step over the character would lead to 79, beyond the limit, and 78 is its trail byte.
// The remaining presses leave the position at 77, so B goes in before the character.
TEST_F(EditLine, TheLimitAtColumn79NeverFallsInsideACharacter) {
  // 77 bytes, then a double-byte character on positions 77 and 78.
  const std::string line77 = std::string(77, 'x') + "\x8A\xBF" + "yz";
  std::vector<std::uint16_t> keys(85, kRight);
  keys.push_back(typed('B'));
  keys.push_back(kReturn);
  EXPECT_EQ(edit(line77, 0, keys), std::string(77, 'x') + "B\x8A\xBFyz");
}

TEST_F(EditLine, ACharacterWithNoShiftJisFormIsReportedUntilTheNextKey) {
  std::strcpy(line.text.data(), "ab");
  con.push_key(kNoShiftJis);
  // The exception means that the editor asked for a key the script does not have, so the screen is
  // as a user would see it while the editor waits.
  EXPECT_THROW((void)edit_line(qx, line, 2), KeyScriptExhausted);
  EXPECT_EQ(row_trimmed(con, 25), "Shift-JIS に無い文字は入力出来ません");
  EXPECT_EQ(row_trimmed(con, 24), "ab");
  std::strcpy(line.text.data(), "ab");
  con.push_key(kNoShiftJis);  // shown, then cleared by the next key
  con.push_key(typed('c'));
  EXPECT_THROW((void)edit_line(qx, line, 2), KeyScriptExhausted);
  EXPECT_EQ(row_trimmed(con, 25), "");
}

TEST_F(EditLine, DrawsOnTheSecondRowOfTheMessageAreaReturnHidesTheCursor) {
  con.push_key(kReturn);
  std::strcpy(line.text.data(), "co A:\\X.TXT");
  ASSERT_TRUE(edit_line(qx, line, 3));
  EXPECT_EQ(row_trimmed(con, 24), "co A:\\X.TXT");
  EXPECT_EQ(con.cursor_shape(), 0);
}

TEST_F(EditLine, CursorAndShapeWhileEditing) {
  std::strcpy(line.text.data(), "co A:\\X.TXT");
  // The script ends after INS: the editor is then waiting with the line drawn.
  con.push_key(kRight);
  con.push_key(kIns);
  EXPECT_THROW((void)edit_line(qx, line, 3), KeyScriptExhausted);
  EXPECT_EQ(row_trimmed(con, 24), "co A:\\X.TXT");
  EXPECT_EQ(con.cursor_row(), 24);
  EXPECT_EQ(con.cursor_column(), 5);  // position 4, screen column 5
  EXPECT_EQ(con.cursor_shape(), 2);   // overwrite mode: underline
  // Both keys of the first script were used up before the exception, so this second edit on the
  // same console gets ESC as its first key.
  EXPECT_EQ(edit("ab", 0, {kEsc}), "(cancelled)");
  EXPECT_EQ(row_trimmed(con, 25), "Cancel");
}

TEST_F(EditLine, ThePositionStaysAtColumn79) {
  // A at 90 makes 101 bytes and B at 78 makes 102: 78 x, B, the 12 x from 78 to 89, A, then the 10
  // x that stood from 90 on.
  const std::string text(100, 'x');
  // The first key acts at 90, then the position is limited to 78.
  EXPECT_EQ(edit(text, 90, {typed('A'), typed('B'), kReturn}),
            std::string(78, 'x') + "B" + std::string(12, 'x') + "A" + std::string(10, 'x'));
  std::vector<std::uint16_t> keys(85, kRight);
  keys.push_back(typed('B'));
  keys.push_back(kReturn);
  EXPECT_EQ(edit(text, 0, keys), std::string(78, 'x') + "B" + std::string(22, 'x'));
}

TEST_F(EditLine, AFullLineTakesNoMoreBytes) {
  // At 255 bytes an insertion has no room, but overwriting keeps the length: 10 + 1 + 244 is 255
  // again. From 254 bytes, A still fits and B is refused.
  const std::string full(255, 'x');
  EXPECT_EQ(edit(full, 10, {typed('A'), typed('B'), kReturn}), full);  // insert mode
  EXPECT_EQ(edit(full, 10, {kIns, typed('A'), kReturn}),               // overwrite still works
            std::string(10, 'x') + "A" + std::string(244, 'x'));
  EXPECT_EQ(edit(std::string(254, 'x'), 0, {typed('A'), typed('B'), kReturn}),
            "A" + std::string(254, 'x'));
}

// The marks in inserted run beside the text byte for byte, and each edit must shift both alike.
// RIGHT goes to 2, Z makes abZcd with marks 0 1 0 1 0, the first BS takes Z out, the second takes
// b with its mark, and Q goes in unmarked. That leaves 0 0 1 0: c has kept its mark.
TEST_F(EditLine, MarksMoveWithTheirBytesTypedBytesAreTheUsers) {
  con.push_key(kRight);
  con.push_key(typed('Z'));
  con.push_key(kBs);
  con.push_key(kBs);
  con.push_key(typed('Q'));
  con.push_key(kReturn);
  std::strcpy(line.text.data(), "abcd");
  line.inserted = {false, true, true, false};
  ASSERT_TRUE(edit_line(qx, line, 1));
  EXPECT_STREQ(line.text.data(), "aQcd");
  EXPECT_EQ(std::vector<bool>(line.inserted.begin(), line.inserted.begin() + 4),
            (std::vector<bool>{false, false, true, false}));
}

// Here the expansion opens the editor itself, at "$I" or "$i", so the keys must be queued before
// expand_text or expand_row is called.
class EditInExpansion : public CommandBufferTest {};

// "$I" opens the editor before the macros are expanded, "$i" after. The marker is taken out and
// the cursor put in its place, so X lands right behind "$C" and ends up behind the file name.
TEST_F(EditInExpansion, RawEditShowsTheRowUnexpandedCursorWhereTheMarkerStood) {
  cursor_on("README.TXT");
  for (std::uint16_t k : {typed('X'), kReturn}) con.push_key(k);
  ASSERT_EQ(expand_text("co $C$I B:\\"), Expansion::completed);
  EXPECT_TRUE(screen_contains(con, "\nco $CX B:\\\n"));  // the macro still unexpanded
  EXPECT_EQ(lines(), std::vector<std::string>{"co A:\\DOC\\README.TXTX B:\\"});
  for (std::uint16_t k : {kReturn}) con.push_key(k);
  ASSERT_EQ(expand_text("$$I"), Expansion::completed);  // "$$I" holds "$I" too
  EXPECT_EQ(lines(), std::vector<std::string>{""});     // the "$" left is at the text's end
}

TEST_F(EditInExpansion, EditAfterExpansionAddsThirtySevenBlanks) {
  cursor_on("README.TXT");
  for (std::uint16_t k : {typed('/'), typed('v'), kReturn}) con.push_key(k);
  ASSERT_EQ(expand_text("LESS $i$C"), Expansion::completed);
  const std::string blanks(37, ' ');
  EXPECT_EQ(lines(), std::vector<std::string>{"LESS /vA:\\DOC\\README.TXT" + blanks});
  // Seven bytes are the user's, "LESS " and the typed "/v"; the 17 of A:\DOC\README.TXT came from
  // "$C"; the added blanks count as not inserted.
  EXPECT_EQ(marks(0), "......." + std::string(17, '^') + std::string(37, '.'));
}

TEST_F(EditInExpansion, ESCAbandonsTheCommand) {
  con.push_key(kEsc);
  bind("A\t*\tfirst\r\n\t\tsecond $i\r\n");
  // The editor opens for the second row, yet ESC there gives cancelled for the expansion as a
  // whole.
  EXPECT_EQ(expand_row(0), Expansion::cancelled);  // abandoned, and the screen made ready
  EXPECT_TRUE(screen_contains(con, "\nCancel"));
}

// The slot of the marked files is one cell: the mark of a marked entry, "*", in reverse cyan,
// told from a "*" typed beside it.
TEST_F(EditInExpansion, TheMarkedFilesSlotShowsAsAMark) {
  show(0, "A:\\");
  mark("X.TXT");
  con.set_window(1, 23, 80, 25);  // the message area: the editor's row is row 24
  for (std::uint16_t k : {typed('*'), kReturn}) con.push_key(k);
  ASSERT_EQ(expand_text("copy $M$i B:\\"), Expansion::completed);
  // The mark is in column 6 and the typed asterisk in 7: alike as text, different in attribute.
  // The slot, not the asterisk, becomes A:\X.TXT in the expanded line.
  EXPECT_EQ(row_trimmed(con, 24), "copy ** B:\\");
  EXPECT_EQ(con.cell(6, 24).code, '*');
  EXPECT_EQ(con.cell(6, 24).attribute, kAttrReverse | 0x03);
  EXPECT_EQ(con.cell(7, 24).attribute, kTextAttribute);  // the one typed
  EXPECT_EQ(con.cell(5, 24).attribute, kTextAttribute);
  EXPECT_EQ(lines(), std::vector<std::string>{"copy A:\\X.TXT* B:\\" + std::string(37, ' ')});
}

TEST_F(EditInExpansion, DeletingTheMarkedFileMarkerDropsTheLine) {
  show(0, "A:\\");
  mark("X.TXT");
  // The cursor starts right behind the slot, so one BS deletes it whole. A row that loses its "$M"
  // this way yields no line, rather than a copy without a source, and the rows around it are kept.
  for (std::uint16_t k : {kBs, kReturn}) con.push_key(k);
  bind("A\t*\tfirst\r\n\t\tcopy $M$i B:\\\r\n\t\tlast\r\n");
  ASSERT_EQ(expand_row(0), Expansion::completed);
  EXPECT_EQ(lines(), (std::vector<std::string>{"first", "last"}));
}

TEST_F(EditInExpansion, TheBlanksAreCutToTheLineBufferALongerLineIsRefused) {
  struct Case {
    std::size_t length;
    std::size_t blanks;
  };
  // The blanks fill the line up to 255 bytes and no further: 218 + 37 is 255, 219 leaves room for
  // 36, and 255 for none.
  for (const Case c : {Case{218, 37}, Case{219, 36}, Case{255, 0}}) {
    con.push_key(kReturn);
    ASSERT_EQ(expand_text(std::string(c.length, 'x') + "$i"), Expansion::completed) << c.length;
    EXPECT_EQ(lines(),
              std::vector<std::string>{std::string(c.length, 'x') + std::string(c.blanks, ' ')})
        << c.length;
  }
  con.text_mode_25();
  // No key is queued for this line or the next one, so opening the editor would throw: 256 bytes
  // are refused before that. With "$I" the marker itself does not count, as 200 + 56 is 256.
  EXPECT_EQ(expand_text(std::string(256, 'x') + "$i"), Expansion::abandoned);
  EXPECT_TRUE(screen_contains(con, "ｺﾏﾝﾄﾞ行が長過ぎます"));
  con.text_mode_25();
  EXPECT_EQ(expand_text(std::string(200, 'x') + "$I" + std::string(56, 'y')), Expansion::abandoned);
  EXPECT_TRUE(screen_contains(con, "ｺﾏﾝﾄﾞ行が長過ぎます"));
}

}  // namespace
}  // namespace qx::test
