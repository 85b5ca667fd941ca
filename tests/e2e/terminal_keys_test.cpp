// Keys written into the pseudo-terminal as a terminal sends them arrive at the program as
// PC-9801 key codes (console_demo shows each: scan code and character, then shift_state).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/harness/pty_terminal.hpp"

namespace qx::e2e {
namespace {

class Keys : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(term.wait_for_text("KEYS")); }

  // What the program shows after reading the key that `bytes` give.
  std::string press(std::string_view bytes) {
    ++count;
    term.send(bytes);
    const std::string marker = " N " + std::to_string(count);
    if (!term.wait_until([&] {
          const std::string row = term.row(2);
          return row.size() >= marker.size() &&
                 row.compare(row.size() - marker.size(), marker.size(), marker) == 0;
        })) {
      return "nothing for " + testing::PrintToString(std::string(bytes));
    }
    return term.row(2).substr(0, 17);
  }

  PtyTerminal term{{bin_path("console_demo"), "keys", "--esc-timeout", "40"}};
  int count = 0;
};

TEST_F(Keys, ArriveAsKeyCodes) {
  struct Case {
    const char* bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"a", "KEY 1D61 SHIFT 00"},
      {"A", "KEY 1D41 SHIFT 01"},
      {"*", "KEY 272A SHIFT 01"},
      {"\r", "KEY 1C0D SHIFT 00"},
      {"\x7f", "KEY 0E08 SHIFT 00"},
      {"\x11", "KEY 1011 SHIFT 10"},
      {"\x1b[A", "KEY 3A00 SHIFT 00"},
      {"\x1b[1;5B", "KEY 3D00 SHIFT 10"},
      {"\x1b[6~", "KEY 3600 SHIFT 00"},
      {"\x1bOP", "KEY 6200 SHIFT 00"},
      {"\x1b[24~", "KEY 6100 SHIFT 00"},
      {"\x1bx", "KEY 2A78 SHIFT 08"},
      {"\xEF\xBD\xB1", "KEY 7FB1 SHIFT 00"},  // ｱ
  };
  for (const Case& c : cases) EXPECT_EQ(press(c.bytes), c.shown);
}

TEST_F(Keys, LoneEscAfterTheTimeoutAndSequencesInPieces) {
  EXPECT_EQ(press("\x1b"), "KEY 001B SHIFT 00");
  ++count;
  term.send("\x1b[1;");
  term.send("2C");
  ASSERT_TRUE(term.wait_for_text(" N " + std::to_string(count)));
  EXPECT_EQ(term.row(2).substr(0, 17), "KEY 3C00 SHIFT 01");
}

// Where the protocol query is not answered, the program screen asks for xterm's
// modifyOtherKeys instead, and the modified keys come in its forms; leaving the screen resets
// it.
TEST_F(Keys, ModifyOtherKeysWhereTheTerminalDoesNotAnswerTheProtocol) {
  ASSERT_TRUE(
      term.wait_until([&] { return term.output().find("\x1b[>4;2m") != std::string::npos; }));
  EXPECT_EQ(term.output().find("\x1b[>15u"), std::string::npos);
  EXPECT_LT(term.output().find("\x1b[?1049h"), term.output().find("\x1b[>4;2m"));
  EXPECT_TRUE(term.wait_for_text("HELD 00"));
  EXPECT_EQ(press("\x1b[27;2;32~"), "KEY 3420 SHIFT 01");  // SHIFT+SPACE
  EXPECT_EQ(press("\x1b[49;5u"), "KEY 0131 SHIFT 10");     // CTRL+1
  term.signal(SIGTERM);
  term.wait_exit();
  const std::size_t reset = term.output().rfind("\x1b[>4m");
  ASSERT_NE(reset, std::string::npos);
  EXPECT_GT(reset, term.output().rfind("\x1b[>4;2m"));
  EXPECT_LT(reset, term.output().rfind("\x1b[?1049l"));
}

// On a terminal that answers the protocol query, the program screen asks for event types, so
// a modifier held alone shows in shift_state; leaving the screen pops the request.
TEST(KeyboardProtocol, ModifiersHeldAloneAndPoppedAtTheEnd) {
  PtyTerminal::Options options;
  options.keyboard_protocol = true;
  PtyTerminal term({bin_path("console_demo"), "keys"}, options);
  ASSERT_TRUE(term.wait_for_text("HELD 00"));
  // The answer is not waited for: the request follows it, on the program screen.
  ASSERT_TRUE(
      term.wait_until([&] { return term.output().find("\x1b[>15u") != std::string::npos; }));
  EXPECT_LT(term.output().find("\x1b[?1049h"), term.output().find("\x1b[>15u"));
  term.send("\x1b[57441;2u");  // left SHIFT pressed
  EXPECT_TRUE(term.wait_for_text("HELD 01"));
  term.send("\x1b[57442;6u");  // left CTRL pressed
  EXPECT_TRUE(term.wait_for_text("HELD 11"));
  term.send("\x1b[97:65;6u");  // CTRL+SHIFT+a
  EXPECT_TRUE(term.wait_for_text("KEY 1D01 SHIFT 11 N 1"));
  term.send("\x1b[57442;6:3u\x1b[57441;2:3u");  // both released
  EXPECT_TRUE(term.wait_for_text("HELD 00"));
  term.signal(SIGTERM);
  term.wait_exit();
  const std::size_t pop = term.output().rfind("\x1b[<u");
  ASSERT_NE(pop, std::string::npos);
  EXPECT_LT(pop, term.output().rfind("\x1b[?1049l"));
  EXPECT_FALSE(term.alternate_screen());
}

// A modifier released while the user screen is shown (the protocol popped, no release event)
// is not taken as held when the program screen comes back.
TEST(KeyboardProtocol, ModifierReleasedOnTheUserScreenIsNotHeldLater) {
  PtyTerminal::Options options;
  options.keyboard_protocol = true;
  PtyTerminal term({bin_path("console_demo"), "keys"}, options);
  ASSERT_TRUE(term.wait_for_text("HELD 00"));
  term.send("\x1b[57441;2u");  // left SHIFT pressed
  ASSERT_TRUE(term.wait_for_text("HELD 01"));
  term.send("\x1b[21;2~");  // SHIFT+f10: the user screen
  ASSERT_TRUE(term.wait_for_text("USER SCREEN"));
  EXPECT_FALSE(term.alternate_screen());
  term.send(" ");  // SHIFT was released there; a key in the terminal's own form
  ASSERT_TRUE(term.wait_until([&] {
    const std::size_t first = term.output().find("\x1b[>15u");
    return term.alternate_screen() &&
           term.output().find("\x1b[>15u", first + 1) != std::string::npos;
  }));
  term.send("\x1b[57442;5u");  // left CTRL pressed
  EXPECT_TRUE(term.wait_for_text("HELD 10")) << term.screen_text();
  term.send("\x1b[115;5u");  // CTRL+s
  EXPECT_TRUE(term.wait_for_text("KEY 1E13 SHIFT 10 N 2")) << term.screen_text();
}

}  // namespace
}  // namespace qx::e2e
