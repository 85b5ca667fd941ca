#include "console/terminal/screen_painter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/memory_console.hpp"
#include "support/east_asian_ambiguous.hpp"
#include "support/screen_text.hpp"
#include "text/host/iconv_converter.hpp"
#include "text/utf8.hpp"

namespace qx::terminal {
namespace {

std::string sjis(const char* utf8) { return test::sjis_of(utf8); }

class Painter : public ::testing::Test {
 protected:
  // The output of this first full paint is dropped, so a test starts from a blank screen that the
  // painter already knows.
  void SetUp() override { paint(); }
  std::string paint() {
    std::string out;
    painter.paint(con.cells(), cursor, out);
    return out;
  }
  MemoryConsole con;
  cp932::IconvConverter conv;
  // Built from conv, so it must stay declared after it: members are initialised in declaration
  // order.
  ScreenPainter painter{true, conv};
  // The painter gets this cursor, not the one in con. That is why goto_xy in a test does not
  // change the final move, which goes back to 1,1.
  CursorState cursor{1, 1, true, 1};
};

TEST_F(Painter, FirstPaintClearsAndDrawsEverything) {
  // SetUp has already painted this screen, so without invalidate() the next paint would return an
  // empty string.
  painter.invalidate();
  const std::string out = paint();
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_GE(out.size(), static_cast<std::size_t>(kScreenColumns * kScreenRows));
}

TEST_F(Painter, UnchangedScreenWritesNothing) {
  EXPECT_EQ(paint(), "");
  con.goto_xy(1, 1);
  con.put_string("same as before?");
  paint();
  con.goto_xy(1, 1);
  con.put_string("same as before?");  // drawn again, unchanged
  EXPECT_EQ(paint(), "");
}

TEST_F(Painter, OnlyChangedCellsAndTheCursor) {
  con.goto_xy(10, 5);
  con.put_string("xy");
  EXPECT_EQ(paint(), "\x1b[5;10Hxy\x1b[1;1H");
  cursor.column = 40;
  EXPECT_EQ(paint(), "\x1b[1;40H");
  cursor.visible = false;
  EXPECT_EQ(paint(), "\x1b[?25l");
  cursor.column = 3;
  EXPECT_EQ(paint(), "");  // a hidden cursor is not moved
  cursor.visible = true;
  cursor.shape = 2;
  // The move to column 3, held back while the cursor was hidden, is sent now, before the cursor is
  // shown again.
  EXPECT_EQ(paint(), "\x1b[3 q\x1b[1;3H\x1b[?25h");
}

TEST_F(Painter, AttributeChangesSelectTheirRendition) {
  con.set_attribute(0x403);
  con.put_string("ab");
  con.set_attribute(0x0F);
  con.put_string("c");
  EXPECT_EQ(paint(), "\x1b[0;36;40;4mab\x1b[0;97;40mc\x1b[1;1H");  // the cursor was at 1,1
}

TEST_F(Painter, DoubleWidthCharactersAreFollowedByAnExplicitMove) {
  con.put_string(sjis("漢") + "a");
  // The blank goes into column 2, then the glyph into column 1. The move to column 3 places "a"
  // correctly however far the terminal advanced for the glyph.
  EXPECT_EQ(paint(), "\x1b[1;2H \x1b[1;1H漢\x1b[1;3Ha\x1b[1;1H");
  // Overwriting the right half: the terminal loses the left one too, so both are drawn.
  con.goto_xy(2, 1);
  con.put_string("b");
  EXPECT_EQ(paint(), " b\x1b[1;1H");
}

// tmux draws some double-width symbols (the arrows) one cell wide: the second cell is cleared
// before the glyph is drawn, so what was there before never stays beside it; a terminal that
// draws the glyph two cells wide covers the blank.
TEST_F(Painter, TheSecondCellOfADoubleWidthCharacterIsClearedBeforeItIsDrawn) {
  con.set_attribute(0x20F);
  con.put_string("ab");
  // Leaves the terminal in the rendition of 0x20F, so the string expected below contains no colour
  // sequence.
  paint();
  con.goto_xy(1, 1);
  con.put_string(sjis("←"));
  EXPECT_EQ(paint(), "\x1b[1;2H \x1b[1;1H←\x1b[1;1H");
}

// Every rendition sets the background, the PC-9801's black: reverse video shows the colour
// behind black text, so nothing of the terminal's own colours shows on the screen.
TEST(Glyphs, ColoursInAnsiOrderOnBlack) {
  struct Case {
    std::uint16_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x00, "\x1b[0;30;40m"},    {0x01, "\x1b[0;34;40m"},    {0x02, "\x1b[0;32;40m"},
      {0x03, "\x1b[0;36;40m"},    {0x04, "\x1b[0;31;40m"},    {0x05, "\x1b[0;35;40m"},
      {0x06, "\x1b[0;33;40m"},    {0x07, "\x1b[0;37;40m"},    {0x0F, "\x1b[0;97;40m"},
      {0x09, "\x1b[0;94;40m"},    {0x403, "\x1b[0;36;40;4m"}, {0x20F, "\x1b[0;97;40;7m"},
      {0x107, "\x1b[0;37;40;5m"}, {0x803, "\x1b[0;36;40m"},
  };
  for (const Case& c : cases) EXPECT_EQ(sgr_sequence(c.attribute), c.sgr) << c.attribute;
}

// Text written onto the terminal's normal screen keeps the terminal's own colours: white (and
// black) as its text colour, no background.
TEST(Glyphs, UserScreenTextInTheTerminalsColours) {
  struct Case {
    std::uint16_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[0m"},    {0x0F, "\x1b[0m"},    {0x00, "\x1b[0m"},    {0x04, "\x1b[0;31m"},
      {0x0E, "\x1b[0;93m"}, {0x207, "\x1b[0;7m"}, {0x40F, "\x1b[0;4m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(user_screen_sgr_sequence(c.attribute), c.sgr) << c.attribute;
  }
}

// Looks for C0 codes, DEL and the C1 range, which UTF-8 encodes as C2 80 to C2 9F. C2 is never a
// continuation byte, so a match cannot begin inside another character.
bool has_control_code(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return true;
    }
  }
  return false;
}

TEST(Glyphs, NoContentByteReachesTheTerminalAsAControlCode) {
  cp932::IconvConverter conv;
  GlyphTable table(conv);
  for (int code = 0; code < 256; ++code) {
    for (std::uint16_t attribute : {0x0F, 0x80F}) {
      Glyph g = table.glyph({static_cast<std::uint16_t>(code), attribute, CellKind::single});
      EXPECT_FALSE(g.text.empty()) << code;
      EXPECT_FALSE(has_control_code(g.text)) << code;
    }
  }
  // The loops also cover pairs that CP932 does not have, such as leads A0 to DF or trail 7F; these
  // must still give visible text.
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFF; ++trail) {
      const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      Glyph g = table.glyph({code, 0x0F, CellKind::wide_left});
      ASSERT_FALSE(g.text.empty()) << code;
      ASSERT_FALSE(has_control_code(g.text)) << code;
    }
  }
}

TEST(Glyphs, PlaceholdersControlPicturesAndTheBar) {
  cp932::IconvConverter conv;
  GlyphTable table(conv);
  struct Case {
    Cell cell;
    const char* text;
  };
  const Case cases[] = {
      {{'A', 0x0F, CellKind::single}, "A"},
      {{0xB1, 0x0F, CellKind::single}, "\uFF71"},       // half-width katakana
      {{0x80, 0x0F, CellKind::single}, "\u2370"},       // no character in CP932
      {{0x88, 0x0F, CellKind::single}, "\u2370"},       // a lead byte alone
      {{0x8540, 0x0F, CellKind::wide_left}, "\u3013"},  // an unassigned pair: the geta mark
      {{0x8ABF, 0x0F, CellKind::wide_left}, "\u6F22"},  // 漢
      {{0x00, 0x0F, CellKind::single}, "\u2400"},
      {{0x1B, 0x0F, CellKind::single}, "\u241B"},
      {{0x7F, 0x0F, CellKind::single}, "\u2421"},
      {{' ', 0x803, CellKind::single}, "\uFFE8"},  // the vertical line on a blank
      {{'x', 0x803, CellKind::single}, "x"},       // a character wins over it
  };
  for (const Case& c : cases) EXPECT_EQ(table.glyph(c.cell).text, c.text) << c.cell.code;
  EXPECT_TRUE(table.glyph({'A', 0x0F, CellKind::single}).ascii);
  EXPECT_FALSE(table.glyph({0xB1, 0x0F, CellKind::single}).ascii);
}

// A glyph that one terminal draws one cell wide and another two would lose its right half, or
// cover the next cell: every one-cell glyph qx can show, and the glyphs qx itself chooses for
// two cells, have a width no terminal disagrees on (none is East Asian "ambiguous").
TEST(Glyphs, NoGlyphOfOursHasAnAmbiguousWidth) {
  cp932::IconvConverter conv;
  GlyphTable table(conv);
  auto code_points = [](std::string_view text) {
    std::vector<long> out;
    while (!text.empty()) {
      const std::size_t n = std::max<std::size_t>(utf8::sequence_length(text[0]), 1);
      out.push_back(utf8::decode(text.substr(0, n)));
      text.remove_prefix(std::min(n, text.size()));
    }
    return out;
  };
  for (int code = 0; code < 256; ++code) {
    for (std::uint16_t attribute : {0x0F, 0x80F}) {
      const std::string_view text =
          table.glyph({static_cast<std::uint16_t>(code), attribute, CellKind::single}).text;
      const std::vector<long> cps = code_points(text);
      ASSERT_EQ(cps.size(), 1u) << code;  // one character: the terminal's cursor moves once
      EXPECT_FALSE(test::east_asian_ambiguous(static_cast<std::uint32_t>(cps[0])))
          << std::hex << code << " shows as U+" << cps[0];
    }
  }
  // The placeholder of a pair is one wide character, so it never spills into the next cell.
  const std::vector<long> placeholder =
      code_points(table.glyph({0x8540, 0x0F, CellKind::wide_left}).text);
  ASSERT_EQ(placeholder.size(), 1u);
  EXPECT_FALSE(test::east_asian_ambiguous(static_cast<std::uint32_t>(placeholder[0])));
}

}  // namespace
}  // namespace qx::terminal
