// Keys of the shipped QX.KEY as terminals send them, where a terminal keeps the usual key for
// itself: xterm and kitty paste on SHIFT+INS, so the marks are cleared by CTRL+X too; and the
// line editor's keys (Home, End, CTRL with a letter, CTRL with a cursor key) in the forms
// xterm, kitty and tmux send, on a kanji name.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

// qx started through QX.BAT in home/notes, with the shipped configuration.
PtyTerminal::Options session(const test::TempDir& dir, bool keyboard_protocol) {
  PtyTerminal::Options o;
  o.cwd = (dir.path() / "home/notes").string();
  o.env = {"QX_DRIVES=", "HOME=" + (dir.path() / "home").string(), "XDG_CONFIG_HOME=",
           "TMP=",       "TMPDIR=" + dir.path().string(),          "PATH=/usr/bin:/bin"};
  o.keyboard_protocol = keyboard_protocol;
  return o;
}

class ShippedKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.mkdir("home");
    dir.write("home/notes/A.TXT", "first\n");
    dir.write("home/notes/B.TXT", "second\n");
  }
  test::TempDir dir;
};

TEST_F(ShippedKeys, CtrlXClearsTheMarksInEachTerminalsForm) {
  struct Case {
    const char* terminal;
    const char* bytes;
    bool keyboard_protocol;
  };
  const Case cases[] = {
      {"xterm, tmux", "\x18", false},
      {"xterm with modifyOtherKeys", "\x1b[27;5;120~", false},
      {"kitty's keyboard protocol", "\x1b[120;5u", true},
  };
  for (const Case& c : cases) {
    PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, session(dir, c.keyboard_protocol));
    ASSERT_TRUE(term.wait_for_text("B       .TXT second")) << c.terminal << "\n"
                                                           << term.screen_text();
    term.send("  ");  // SPACE marks and moves down: both files
    ASSERT_TRUE(term.wait_for_text("  2/  2ｺ")) << c.terminal << "\n" << term.screen_text();
    term.send(c.bytes);
    EXPECT_TRUE(term.wait_until([&] {
      return term.row(2).find("/  2ｺ") == std::string::npos &&
             term.screen_text().find(".TXT*") == std::string::npos;
    })) << c.terminal
        << "\n"
        << term.screen_text();
    term.send("\x11");
    EXPECT_EQ(term.wait_exit().code, 0) << c.terminal;
  }
}

// R opens the line editor on "re OLD NEW" with the cursor after the new name; each key is sent
// as a terminal sends it, and "|" typed after it shows where the cursor went.
TEST_F(ShippedKeys, LineEditorKeysAsTerminalsSendThem) {
  dir.write("home/notes/\xE6\x97\xA5\xE6\x9C\xAC.TXT", "kanji name\n");  // 日本.TXT
  struct Case {
    const char* key;
    const char* bytes;
    std::string line;  // the edited line, as UTF-8
  };
  const Case cases[] = {
      {"Home (xterm)", "\x1b[H", "|re A:\\NOTES\\日本.TXT A:\\NOTES\\日本.TXT"},
      {"Home (rxvt, tmux)", "\x1b[1~", "|re A:\\NOTES\\日本.TXT A:\\NOTES\\日本.TXT"},
      {"CTRL+A", "\x01", "|re A:\\NOTES\\日本.TXT A:\\NOTES\\日本.TXT"},
      {"End (xterm)", "\x1b[F", "re A:\\NOTES\\日本.TXT A:\\NOTES\\日本.TXT|"},
      {"CTRL+E", "\x05", "re A:\\NOTES\\日本.TXT A:\\NOTES\\日本.TXT|"},
      {"CTRL+W", "\x17", "re A:\\NOTES\\日本.TXT A:\\NOTES\\|"},
      {"CTRL+U", "\x15", "|"},
      {"CTRL+K", "\x0b", "re A:\\NOTES\\日本.TXT A:\\NOTES\\日本.TXT|"},
      {"CTRL+LEFT (xterm, tmux)", "\x1b[1;5D", "re A:\\NOTES\\日本.TXT A:\\NOTES\\|日本.TXT"},
      {"CTRL+LEFT (kitty)", "\x1b[1;5D", "re A:\\NOTES\\日本.TXT A:\\NOTES\\|日本.TXT"},
      {"Home, then CTRL+RIGHT twice", "\x1b[H\x1b[1;5C\x1b[1;5C",
       "re A:|\\NOTES\\日本.TXT A:\\NOTES\\日本.TXT"},
  };
  for (const Case& c : cases) {
    const bool kitty = std::string(c.key).find("kitty") != std::string::npos;
    PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, session(dir, kitty));
    ASSERT_TRUE(term.wait_for_text("kanji name")) << c.key << "\n" << term.screen_text();
    term.send("\x1b[B");  // down to 日本.TXT, the third entry
    term.send("\x1b[B");
    ASSERT_TRUE(term.wait_until([&] { return term.cell(1, 6).underline; })) << term.screen_text();
    term.send("r");
    ASSERT_TRUE(term.wait_until([&] {
      return term.cursor_visible() && term.row(term.cursor_row()).rfind("re ", 0) == 0;
    })) << c.key
        << "\n"
        << term.screen_text();
    const int row = term.cursor_row();
    term.send(c.bytes);
    term.send("|");
    std::string want = c.line;  // as a row reads: trailing blanks cut
    want.erase(want.find_last_not_of(' ') + 1);
    EXPECT_TRUE(term.wait_until([&] { return term.row(row) == want; })) << c.key << "\n"
                                                                        << term.row(row) << "\n"
                                                                        << want;
    term.send("\x1b");  // ESC: nothing renamed
    ASSERT_TRUE(term.wait_until([&] { return !term.cursor_visible(); })) << term.screen_text();
    term.send("\x11");
    EXPECT_EQ(term.wait_exit().code, 0) << c.key;
  }
}

}  // namespace
}  // namespace qx::e2e
