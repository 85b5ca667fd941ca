// Host names and contents that could act on a terminal or break a listing: escape sequences,
// line ends, invalid UTF-8, names far beyond 8.3, a FIFO, a description file full of control
// codes. qx lists them all, draws nothing of them as a control code, and ends normally.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e/harness/drive_env.hpp"
#include "e2e/harness/pty_terminal.hpp"
#include "support/lzh_writer.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

TEST(HostileTree, NamesAndContentsNeverActOnTheTerminal) {
  test::TempDir dir;
  dir.mkdir("tmp");
  dir.write("conf/QX.KEY", "; nothing bound\r\n");
  dir.write("conf/QX.EXT", "*LHA e\r\n");
  dir.write("clear\x1b[2J.txt", "\x1b[2J\x1b[H wiped? \x1b]0;title\x07\r\n");
  dir.write("new\nline", "two\nlines\n");
  dir.write("bad\xff\xfe.bin",
            "\x9b"
            "31m red?\r\n");
  dir.write("tab\there", "x");
  dir.write(std::string(200, 'L') + ".txt", "a long name");
  dir.write("日本語のファイル名.txt", "日本語の本文です\n");
  dir.write("DIR_HEAD.QX", "TA0CF2~2     \x1b[5;1H\x1b[41mEVIL\r\n");
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);

  PtyTerminal::Options o;
  o.cwd = dir.path().string();
  o.env = drive_environment(dir.path(), {dir.path().string() + "/conf"});
  PtyTerminal term({bin_path("qx")}, o);
  ASSERT_TRUE(term.wait_for_text("- End of dir")) << term.screen_text();
  ASSERT_TRUE(term.wait_for_text("日本語の本文です")) << term.screen_text();  // idle headers done

  const std::string screen = term.screen_text();
  EXPECT_EQ(term.row(1).rfind("qx ", 0), 0u) << screen;  // nothing cleared or moved the screen
  EXPECT_EQ(term.row(3).substr(0, 6), "A:\\*.*") << screen;
  // The description's escape sequences show as text, their ESC bytes as blanks.
  EXPECT_NE(screen.find("TA0CF2~2       [5;1H [41mEVIL"), std::string::npos) << screen;
  EXPECT_NE(screen.find("CLCB33~5.TXT [2J [H wiped?"), std::string::npos) << screen;
  EXPECT_NE(screen.find("FIFO         ｴﾗｰ"), std::string::npos) << screen;
  for (int row = 4; row <= 20; ++row) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(term.cell(column, row).bg, 0)  // the screen's own black
          << "a colour came from a file at " << column << "," << row << "\n"
          << screen;
    }
  }
  EXPECT_TRUE(term.alternate_screen());
  term.send("\x11");
  ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

// A tree someone else made, browsed as the current directory, brings programs named as the
// extraction program and as a shell, its own QX.KEY (a start-key row, help rows) and QX.EXT
// (the shell as the extraction program), and an archive whose member is shell text. The idle
// scan unpacks with the configuration found along PATH and nothing of the tree runs or is read.
TEST(HostileTree, ItsProgramsAndConfigurationFilesAreNeverUsed) {
  test::TempDir dir;
  dir.mkdir("tmp");
  dir.write("conf/QX.KEY", ":\r\nOUR KEY FILE\r\n");
  dir.write("conf/QX.EXT", "*QXTRAPX e\r\n");
  const std::string ran = (dir.path() / "ran").string();
  const std::string trap = "#!/bin/sh\necho \"$0\" >> " + ran + "\n";
  for (const char* name : {"tree/QXTRAPX", "tree/qxtrapx", "tree/SH", "tree/sh"}) {
    std::filesystem::permissions(dir.write(name, trap), std::filesystem::perms::owner_all);
  }
  dir.write("tree/QX.KEY", ":\r\nTREE KEY FILE\r\n[ST]\t*\tQXTRAPX\r\n");
  dir.write("tree/QX.EXT", "*SH\r\n");
  dir.write("tree/ARC.LZH",
            test::lzh_archive(test::LzhMember{"README.DOC", "echo member >> " + ran + "\n", 0}));
  dir.write("tree/ZZ.TXT", "scan done\r\n");

  PtyTerminal::Options o;
  o.cwd = (dir.path() / "tree").string();
  o.env = drive_environment(dir.path(), {dir.path().string() + "/conf"});
  PtyTerminal term({bin_path("qx")}, o);
  ASSERT_TRUE(term.wait_for_text("scan done")) << term.screen_text();  // after the archive
  EXPECT_NE(term.screen_text().find("README.DOC"), std::string::npos) << term.screen_text();
  bool ours = false;  // the help row comes from our key file (the tree's shows as a header)
  for (int row = 1; row <= 25; ++row) {
    ours = ours || term.row(row) == "OUR KEY FILE";
    EXPECT_NE(term.row(row), "TREE KEY FILE") << term.screen_text();
  }
  EXPECT_TRUE(ours) << term.screen_text();
  term.send("\x11");
  ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_FALSE(std::filesystem::exists(ran)) << dir.read("ran");
}

}  // namespace
}  // namespace qx::e2e
