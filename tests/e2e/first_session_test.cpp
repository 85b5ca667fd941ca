// A first session on the shipped configuration, started through QX.BAT as "make run" starts it:
// RETURN opens a text file in the viewer and qx comes back; SHIFT+1 runs a typed shell command
// through the hand-off, in the directory the pane shows, and qx comes back on the same entry;
// Japanese text is viewed and edited in its own encoding, and a kanji name typed on the UTF-8
// terminal becomes the file's name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

// The shipped keys name these programs (scripts/deps.sh installs them).
bool have(const char* program) {
  return access((std::string("/usr/bin/") + program).c_str(), X_OK) == 0;
}

// qx started through QX.BAT in `cwd`, with the shipped configuration and HOME as drive A:.
PtyTerminal::Options session(const test::TempDir& dir, const std::string& cwd) {
  PtyTerminal::Options o;
  o.cwd = (dir.path() / cwd).string();
  o.env = {"QX_DRIVES=",
           "HOME=" + (dir.path() / "home").string(),
           "XDG_CONFIG_HOME=",
           "TMP=",
           "TMPDIR=" + dir.path().string(),
           "PATH=/usr/bin:/bin",
           "LV=",
           "SHELL=/bin/sh"};
  return o;
}

// A Shift-JIS text with CR LF line ends: 日本語のテキスト, 二行目.
constexpr char kSjisText[] =
    "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\r\n"
    "\x93\xF1\x8D\x73\x96\xDA\r\n";

TEST(FirstSession, ViewAFileThenRunAShellCommandAndComeBack) {
  if (!have("lv")) GTEST_SKIP() << "no lv on this system";
  test::TempDir dir;
  dir.mkdir("home");
  dir.write("home/notes/README.TXT", "The first line of the readme\nsecond line\n");
  dir.write("home/notes/ZZZ.TXT", "another file\n");
  PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, session(dir, "home/notes"));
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
  // Back on ZZZ.TXT: its row is the cursor's. The list arrives row by row, RESULT before ZZZ.TXT,
  // so the wait is for the whole of it.
  const auto zzz_row = [&] {
    for (int r = 4; r <= 22; ++r) {
      if (term.row(r).rfind("ZZZ     .TXT", 0) == 0) return r;
    }
    return 0;
  };
  ASSERT_TRUE(term.wait_until([&] {
    return term.alternate_screen() && term.screen_text().find("RESULT") != std::string::npos &&
           zzz_row() > 0 && term.cell(1, zzz_row()).underline;
  })) << term.screen_text();
  test::quit_normally(term);
}

TEST(FirstSession, ShellLinesRunInTheDirectoryThePaneShows) {
  test::TempDir dir;
  dir.mkdir("home/notes/deeper");
  PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, session(dir, "home"));
  ASSERT_TRUE(term.wait_for_text("NOTES")) << term.screen_text();
  term.send("\r");  // into notes, then deeper: qx's own current directory stays home
  ASSERT_TRUE(term.wait_for_text("DEEPER")) << term.screen_text();
  term.send("\r");
  ASSERT_TRUE(term.wait_for_text("\\NOTES\\DEEPER\\")) << term.screen_text();
  term.send("!");
  // The line editor, after the "!" it begins with (the cursor on the message area's last row
  // before it opens is no sign of it).
  ASSERT_TRUE(term.wait_until([&] {
    return term.cursor_column() == 2 && term.row(term.cursor_row()) == "!";
  })) << term.screen_text();
  term.send("pwd > where\r");
  ASSERT_TRUE(term.wait_for_text("[ Hit RETURN ]")) << term.screen_text();
  EXPECT_EQ(dir.read("home/notes/deeper/where"), (dir.path() / "home/notes/deeper").string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "home/where"));
  term.send("\r");
  ASSERT_TRUE(term.wait_for_text("WHERE")) << term.screen_text();
  // The directory gone behind qx's back: nothing of the command's lines runs (the "cd" before
  // them failed), and qx comes back in its TMP.
  std::filesystem::remove_all(dir.path() / "home/notes/deeper");
  term.send("!");  // the line editor on the message area's second row
  ASSERT_TRUE(term.wait_until([&] { return term.row(24) == "!"; })) << term.screen_text();
  term.send("pwd > where\r");
  const std::string tmp = "\\QX-" + std::to_string(getuid()) + "\\";
  ASSERT_TRUE(term.wait_until([&] {
    return term.alternate_screen() && term.screen_text().find(tmp) != std::string::npos;
  })) << term.screen_text();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "home/where"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "home/notes/where"));
  test::quit_normally(term);
}

TEST(FirstSession, AShellLineNeverRunsInADirectorySwappedForALink) {
  test::TempDir dir;
  dir.mkdir("home/shared/drop");
  dir.write("victim/KEEP.TXT", "the victim's own file\n");
  PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, session(dir, "home/shared"));
  ASSERT_TRUE(term.wait_for_text("DROP")) << term.screen_text();
  term.send("\r");
  ASSERT_TRUE(term.wait_for_text("\\SHARED\\DROP\\")) << term.screen_text();
  // Behind qx's back, the directory shown is renamed away and a link to another's put in its
  // place: the typed line runs nowhere, neither there nor in the directory the pane showed.
  fs::rename(dir.path() / "home/shared/drop", dir.path() / "home/shared/moved");
  fs::create_directory_symlink(dir.path() / "victim", dir.path() / "home/shared/drop");
  term.send("!");
  ASSERT_TRUE(term.wait_until([&] {
    return term.cursor_column() == 2 && term.row(term.cursor_row()) == "!";
  })) << term.screen_text();
  term.send("touch PWNED\r");
  // qx comes back with both panes in its TMP: nothing shows what the link leads to.
  const std::string tmp = "\\QX-" + std::to_string(getuid()) + "\\";
  ASSERT_TRUE(term.wait_until([&] {
    return term.alternate_screen() && term.screen_text().find(tmp) != std::string::npos;
  })) << term.screen_text();
  EXPECT_EQ(term.screen_text().find("KEEP"), std::string::npos) << term.screen_text();
  term.send("\t");  // the other pane too
  ASSERT_TRUE(term.wait_until([&] { return term.screen_text().find(tmp) != std::string::npos; }))
      << term.screen_text();
  EXPECT_EQ(term.screen_text().find("KEEP"), std::string::npos) << term.screen_text();
  EXPECT_FALSE(fs::exists(dir.path() / "victim/PWNED"));
  EXPECT_FALSE(fs::exists(dir.path() / "home/shared/moved/PWNED"));
  test::quit_normally(term);
}

TEST(FirstSession, JapaneseTextInEachEncodingIsShownByTheViewKey) {
  if (!have("lv") || !have("nkf")) GTEST_SKIP() << "no lv or nkf on this system";
  // 日本語のテキスト, 二行目 with CR LF line ends, as each encoding writes them.
  const struct {
    const char* encoding;
    std::string bytes;
  } cases[] = {
      {"Shift-JIS", kSjisText},
      {"EUC-JP",
       "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8\r\n"
       "\xC6\xF3\xB9\xD4\xCC\xDC\r\n"},
      {"ISO-2022-JP", "\x1b$BF|K\\8l$N%F%-%9%H\x1b(B\r\n\x1b$BFs9TL\\\x1b(B\r\n"},
      {"UTF-8", "日本語のテキスト\r\n二行目\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    test::TempDir dir;
    dir.write("home/notes/JP.TXT", c.bytes);
    PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, session(dir, "home/notes"));
    ASSERT_TRUE(term.wait_for_text("JP      .TXT")) << term.screen_text();
    term.send("v");
    ASSERT_TRUE(term.wait_until([&] {
      return term.row(1) == "日本語のテキスト" && term.row(2) == "二行目";
    })) << term.screen_text();
    term.send("q");
    ASSERT_TRUE(term.wait_for_text("JP      .TXT")) << term.screen_text();
    test::quit_normally(term);
  }
}

// A FIFO in a browsed tree: the view key does not wait for a writer that never comes; the
// viewer refuses it and qx is back at once.
TEST(FirstSession, TheViewKeyOnAFifoComesBack) {
  if (!have("lv") || !have("nkf")) GTEST_SKIP() << "no lv or nkf on this system";
  test::TempDir dir;
  dir.write("home/notes/A.TXT", "first\r\n");
  const std::string fifo = (dir.path() / "home/notes/PIPE.TXT").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, session(dir, "home/notes"));
  ASSERT_TRUE(term.wait_for_text("PIPE    .TXT")) << term.screen_text();
  term.send("\x1b[B");  // down to PIPE.TXT, the second entry
  ASSERT_TRUE(term.wait_until([&] { return term.cell(1, 5).underline; })) << term.screen_text();
  term.send("v");
  // The viewer refuses it at once and qx comes back (the idle scan's open error about the FIFO
  // may push the exit status out of the message area, so the refusal is looked for in what the
  // terminal was sent).
  const bool back = term.wait_until([&] {
    return term.alternate_screen() &&
           term.output().find("qxview: not a regular file") != std::string::npos &&
           term.screen_text().find("PIPE    .TXT") != std::string::npos;
  });
  // A reader still waiting for a writer gets its end of file here, so that nothing is left.
  const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) close(fd);
  ASSERT_TRUE(back) << term.screen_text();
  term.send("\x11");
  EXPECT_EQ(term.wait_exit().code, 0);
}

TEST(FirstSession, TheEditKeyWritesAShiftJisTextBackInItsEncodingAndLineEnds) {
  if (!have("vim")) GTEST_SKIP() << "no vim on this system";
  test::TempDir dir;
  dir.write("home/notes/SJIS.TXT", kSjisText);
  PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, session(dir, "home/notes"));
  ASSERT_TRUE(term.wait_for_text("SJIS    .TXT")) << term.screen_text();
  term.send("e");
  ASSERT_TRUE(term.wait_until([&] {
    return term.row(1) == "日本語のテキスト" && term.row(2) == "二行目";
  })) << term.screen_text();
  term.send("jA\xE3\x81\x82\x1b");  // あ at the end of the second line
  ASSERT_TRUE(term.wait_for_text("二行目あ")) << term.screen_text();
  term.send(":wq\r");
  ASSERT_TRUE(term.wait_for_text("SJIS    .TXT")) << term.screen_text();
  EXPECT_EQ(dir.read("home/notes/SJIS.TXT"),
            "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\r\n"
            "\x93\xF1\x8D\x73\x96\xDA\x82\xA0\r\n");
  test::quit_normally(term);
}

TEST(FirstSession, AFileRenamedToAKanjiNameTypedAsUtf8) {
  test::TempDir dir;
  dir.write("home/notes/memo.txt", "x");
  PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, session(dir, "home/notes"));
  ASSERT_TRUE(term.wait_for_text("MEMO    .TXT")) << term.screen_text();
  term.send("r");
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_row() == 24; })) << term.screen_text();
  term.send(std::string(8, '\x7f'));  // MEMO.TXT off the new name, then 漢字.TXT
  term.send("\xE6\xBC\xA2\xE5\xAD\x97.TXT\r");
  ASSERT_TRUE(term.wait_for_text("漢字    .TXT")) << term.screen_text();
  EXPECT_EQ(dir.read("home/notes/\xE6\xBC\xA2\xE5\xAD\x97.TXT"), "x");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "home/notes/memo.txt"));
  test::quit_normally(term);
}

}  // namespace
}  // namespace qx::e2e
