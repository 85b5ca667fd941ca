// A first session on the shipped configuration, started through QX.BAT as "make run" starts it:
// RETURN opens a text file in the viewer and qx comes back; SHIFT+1 runs a typed shell command
// through the hand-off and qx comes back on the same entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

TEST(FirstSession, ViewAFileThenRunAShellCommandAndComeBack) {
  if (access("/usr/bin/less", X_OK) != 0 && access("/bin/less", X_OK) != 0) {
    GTEST_SKIP() << "no less on this system";
  }
  test::TempDir dir;
  dir.mkdir("home");
  dir.write("home/notes/README.TXT", "The first line of the readme\nsecond line\n");
  dir.write("home/notes/ZZZ.TXT", "another file\n");
  PtyTerminal::Options o;
  o.cwd = (dir.path() / "home/notes").string();
  o.env = {"QX_DRIVES=",
           "HOME=" + (dir.path() / "home").string(),
           "XDG_CONFIG_HOME=",
           "TMP=",
           "TMPDIR=" + dir.path().string(),
           "PATH=/usr/bin:/bin",
           "LESS=",
           "SHELL=/bin/sh"};
  PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, o);
  ASSERT_TRUE(term.wait_for_text("README  .TXT")) << term.screen_text();
  ASSERT_TRUE(term.wait_for_text("The first line of the readme")) << term.screen_text();

  term.send("\r");  // the cursor is on README.TXT: the viewer
  ASSERT_TRUE(term.wait_until([&] { return term.row(2) == "second line"; })) << term.screen_text();
  term.send("q");
  ASSERT_TRUE(term.wait_for_text("README  .TXT")) << term.screen_text();

  term.send("\x1b[B");  // down to ZZZ.TXT, then a shell command typed in the line editor
  term.send("!");
  // The line editor opens after the "!" it begins with, on the message area's next row: which
  // row that is depends on what the message area held before.
  ASSERT_TRUE(term.wait_until([&] {
    return term.cursor_column() == 2 && term.row(term.cursor_row()) == "!";
  })) << term.screen_text();
  term.send("echo done > result\r");
  ASSERT_TRUE(term.wait_for_text("[ Hit RETURN ]")) << term.screen_text();
  EXPECT_EQ(dir.read("home/notes/result"), "done\n");
  term.send("\r");
  ASSERT_TRUE(term.wait_until([&] {
    return term.alternate_screen() && term.screen_text().find("RESULT") != std::string::npos;
  })) << term.screen_text();
  // Back on ZZZ.TXT: its row is the cursor's.
  int row = 0;
  for (int r = 4; r <= 22 && row == 0; ++r) {
    if (term.row(r).rfind("ZZZ     .TXT", 0) == 0) row = r;
  }
  ASSERT_GT(row, 0) << term.screen_text();
  EXPECT_TRUE(term.cell(1, row).underline) << term.screen_text();
  term.send("\x11");
  EXPECT_EQ(term.wait_exit().code, 0);
}

}  // namespace
}  // namespace qx::e2e
