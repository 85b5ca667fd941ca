// Programs started by a command, on the real terminal: each runs on the user screen with the
// terminal's original modes, a second one writes below the first one's output, "pa" waits
// below them, and the program screen comes back afterwards.
#include <gtest/gtest.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness/drive_env.hpp"
#include "e2e/harness/pty_terminal.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

class ExternalRun : public ::testing::Test {
 protected:
  ExternalRun() {
    // Prints its argument and whether the terminal is in canonical mode with echo, as a shell
    // or an editor finds it.
    fs::path p =
        dir.write("bin/SHOWMODES",
                  "#!/bin/sh\nmodes=$(stty -a | tr ' ;' '\\n\\n' | grep -x -e '-\\?icanon' "
                  "-e '-\\?echo' | tr '\\n' ' ')\necho \"$1: $modes\"\n");
    fs::permissions(p, fs::perms::owner_all);
  }
  PtyTerminal::Options options() const {
    PtyTerminal::Options o;
    o.cwd = dir.path().string();
    o.env = drive_environment(dir.path(), {(dir.path() / "bin").string()}, ";Z=/");
    return o;
  }
  // The row of the screen that holds `text`; 0 when none does.
  static int row_with(const PtyTerminal& term, const std::string& text) {
    for (int r = 1; r <= 25; ++r) {
      if (term.row(r).find(text) != std::string::npos) return r;
    }
    return 0;
  }
  test::TempDir dir;
};

TEST_F(ExternalRun, ProgramsRunOnTheUserScreenOneBelowTheOtherWithTheOriginalModes) {
  PtyTerminal term({bin_path("run_lines"), "SHOWMODES first", "SHOWMODES second", "pa"}, options());
  ASSERT_TRUE(term.wait_for_text("[ Hit any key ]")) << term.screen_text();
  EXPECT_FALSE(term.alternate_screen());  // still the user screen
  const int first = row_with(term, "first: icanon echo");
  const int second = row_with(term, "second: icanon echo");
  const int pause = row_with(term, "[ Hit any key ]");
  ASSERT_GT(first, 0) << term.screen_text();
  EXPECT_GT(second, first) << term.screen_text();
  EXPECT_GT(pause, second) << term.screen_text();
  term.send("x");
  ASSERT_TRUE(term.wait_for_text("done 0 SHOWMODES")) << term.screen_text();
  EXPECT_TRUE(term.alternate_screen());  // the program screen is back
  term.send("x");
  EXPECT_EQ(term.wait_exit().code, 0);
  // Raw mode was given back to the terminal's original modes at the end.
  EXPECT_NE(term.modes().c_lflag & ICANON, 0u);
}

TEST_F(ExternalRun, TheLastResultOfACommandIsReported) {
  fs::path p = dir.write("bin/EXIT3", "#!/bin/sh\nexit 3\n");
  fs::permissions(p, fs::perms::owner_all);
  struct Case {
    std::vector<std::string> lines;
    const char* done;
  };
  const Case cases[] = {
      {{"EXIT3"}, "done 3 EXIT3"},
      {{"EXIT3", "SHOWMODES x"}, "done 0 SHOWMODES"},
      {{"NOSUCHPROG", "up"}, "done -1 NOSUCHPROG"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {bin_path("run_lines")};
    argv.insert(argv.end(), c.lines.begin(), c.lines.end());
    PtyTerminal term(argv, options());
    EXPECT_TRUE(term.wait_for_text(c.done)) << c.done << "\n" << term.screen_text();
    term.send("x");
    EXPECT_EQ(term.wait_exit().code, 0);
  }
}

// A program that cannot start says so at once on the user screen, before the command's later
// lines ("pa") wait there: a missing program names PATH, any other failure gives the DOS
// error's text.
TEST_F(ExternalRun, AProgramThatCannotStartSaysWhyBeforeThePause) {
  fs::permissions(dir.write("NOINTERP.SH", "#!/nonexistent/interpreter\n"), fs::perms::owner_all);
  fs::permissions(dir.write("GARBAGE.COM",
                            "\x7f"
                            "ELF not really"),
                  fs::perms::owner_all);
  dir.write("NOTE.TXT", "not a program\n");
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"NOSUCHPROG", "プログラム 'NOSUCHPROG' が PATH の通ったﾃﾞｨﾚｸﾄﾘに在りません！"},
      {"A:\\NOINTERP.SH", "実行出来ませんでした: Invalid format"},
      {"A:\\GARBAGE.COM", "実行出来ませんでした: Invalid format"},
      {"A:\\NOTE.TXT", "実行出来ませんでした: Access denied"},
  };
  for (const Case& c : cases) {
    PtyTerminal term({bin_path("run_lines"), c.line, "pa"}, options());
    ASSERT_TRUE(term.wait_for_text("[ Hit any key ]")) << c.line << "\n" << term.screen_text();
    EXPECT_FALSE(term.alternate_screen()) << c.line;
    const int message = row_with(term, c.message);
    EXPECT_GT(message, 0) << c.line << "\n" << term.screen_text();
    EXPECT_GT(row_with(term, "[ Hit any key ]"), message) << c.line << "\n" << term.screen_text();
    term.send("x");
    ASSERT_TRUE(term.wait_for_text("done -1")) << c.line << "\n" << term.screen_text();
    term.send("x");
    EXPECT_EQ(term.wait_exit().code, 0);
  }
}

}  // namespace
}  // namespace qx::e2e
