// LZH archives of every header level, made by a real archiver (tests/fixtures/lzh/), in a real
// terminal with the shipped extension table: each shows the text of its document member,
// unpacked by the shipped extraction program, and nothing is left in TMP.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/harness/drive_env.hpp"
#include "e2e/harness/pty_terminal.hpp"
#include "support/child_process.hpp"
#include "support/fixture_files.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

TEST(RealArchives, ShowTheirDocumentsAndLeaveNothingInTmp) {
  test::TempDir dir;
  dir.mkdir("tmp");
  dir.write("QX.KEY", "; nothing bound\r\n");
  dir.write("QX.EXT", test::fixture_bytes("../../share/QX.EXT"));  // the shipped one
  for (int level : {0, 1, 2}) {
    const std::string n = std::to_string(level);
    dir.write("LEVEL" + n + ".LZH", test::fixture_bytes("lzh/level" + n + ".lzh"));
  }
  dir.write("METHODS.LZH", test::fixture_bytes("lzh/methods2.lzh"));
  dir.write("UTF8.LZH", test::fixture_bytes("lzh/utf8.lzh"));

  PtyTerminal::Options o;
  o.cwd = dir.path().string();
  // The extraction program is found along PATH, as it is when installed beside qx; so are the
  // configuration files, which are looked for along PATH only.
  o.env = drive_environment(
      dir.path(), {fs::path(bin_path("qxlha")).parent_path().string(), dir.path().string()});
  PtyTerminal term({bin_path("qx")}, o);
  ASSERT_TRUE(term.wait_for_text("- End of dir")) << term.screen_text();
  const char* rows[] = {"LEVEL0  .LZH Sample archive This archive holds a small program",
                        "LEVEL1  .LZH Sample archive This archive holds a small program",
                        "LEVEL2  .LZH Sample archive This archive holds a small program",
                        "METHODS .LZH 0000 rho mu xi 0001", "UTF8    .LZH 0000 rho mu xi 0001"};
  for (const char* row : rows) {
    EXPECT_TRUE(term.wait_for_text(row)) << row << "\n" << term.screen_text();
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "tmp"));
  term.send("\x11");
  ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

// The shipped pack key (GRPH+A): the marked files go into an archive in the other pane, whose
// name is typed in the line editor; without marks, the entry under the cursor.
TEST(PackKey, PacksTheMarkedFilesIntoAnArchiveInTheOtherPane) {
  test::TempDir dir;
  dir.mkdir("tmp");
  dir.mkdir("conf");
  dir.write("conf/QX.KEY", test::fixture_bytes("../../share/QX.KEY"));  // the shipped ones
  dir.write("conf/QX.EXT", test::fixture_bytes("../../share/QX.EXT"));
  dir.write("left/A.TXT", "first file\r\n");
  dir.write("left/B.TXT", "second file\r\n");
  dir.write("left/C.TXT", "not marked\r\n");
  dir.mkdir("right");

  PtyTerminal::Options o;
  o.cwd = (dir.path() / "left").string();
  o.env = {"QX_DRIVES=A=" + dir.path().string(),
           "PATH=" + fs::path(bin_path("qxlha")).parent_path().string() + ":" +
               (dir.path() / "conf").string() + ":/usr/bin:/bin",
           "TMP=" + dir.path().string() + "/tmp/"};
  PtyTerminal term({bin_path("qx"), "A:\\LEFT\\", "A:\\RIGHT\\"}, o);
  ASSERT_TRUE(term.wait_for_text("first file")) << term.screen_text();
  term.send("  ");  // marks A.TXT and B.TXT
  ASSERT_TRUE(term.wait_for_text("2/  3")) << term.screen_text();
  term.send("\x1b" "a");
  ASSERT_TRUE(term.wait_for_text("QXLHA a -u A:\\RIGHT\\")) << term.screen_text();
  term.send("PACK.LZH\r");
  ASSERT_TRUE(term.wait_for_text("4kB        1")) << term.screen_text();  // the other pane re-read
  term.send("\t");  // there, its header: the text of its first member
  ASSERT_TRUE(term.wait_for_text("PACK    .LZH first file")) << term.screen_text();
  term.send("\t");
  ASSERT_TRUE(term.wait_for_text("A:\\LEFT\\*.*        ")) << term.screen_text();
  // C.TXT under the cursor, no marks: into an archive of its own.
  term.send("\x1b[2;2~");  // SHIFT+INS clears the marks
  term.send("\x1b" "a");
  ASSERT_TRUE(term.wait_for_text("QXLHA a A:\\RIGHT\\")) << term.screen_text();
  term.send("ONE.LZH\r");
  ASSERT_TRUE(term.wait_until([&] { return fs::exists(dir.path() / "right/ONE.LZH"); }));
  ASSERT_TRUE(term.wait_for_text("        2")) << term.screen_text();  // re-read
  term.send("\t");
  ASSERT_TRUE(term.wait_for_text("ONE     .LZH not marked")) << term.screen_text();

  for (const char* archive : {"PACK.LZH", "ONE.LZH"}) {
    const std::string path = (dir.path() / "right" / archive).string();
    test::ChildResult t = test::run_child({"/usr/bin/lhasa", "-t", path});
    EXPECT_EQ(t.exit_code, 0) << archive << t.out << t.err;
  }
  test::ChildResult l = test::run_child({bin_path("qxlha"), "l", (dir.path() / "right/PACK.LZH").string()});
  EXPECT_NE(l.out.find(" A.TXT\n"), std::string::npos) << l.out;
  EXPECT_NE(l.out.find(" B.TXT\n"), std::string::npos) << l.out;
  EXPECT_EQ(l.out.find("C.TXT"), std::string::npos) << l.out;
  term.send("\x11");
  ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

// GRPH+A on a link to a directory of the user's own (DOCS -> a key's directory): the link is
// left out with qxlha's message, and with nothing else to pack no archive is made.
TEST(PackKey, LeavesOutALinkUnderTheCursor) {
  test::TempDir dir;
  dir.mkdir("tmp");
  dir.mkdir("conf");
  dir.write("conf/QX.KEY", test::fixture_bytes("../../share/QX.KEY"));
  dir.write("conf/QX.EXT", test::fixture_bytes("../../share/QX.EXT"));
  dir.write("ssh/ID_RSA", "private key\r\n");
  dir.mkdir("left");
  dir.mkdir("right");
  fs::create_directory_symlink(dir.path() / "ssh", dir.path() / "left/DOCS");

  PtyTerminal::Options o;
  o.cwd = (dir.path() / "left").string();
  o.env = {"QX_DRIVES=A=" + dir.path().string(),
           "PATH=" + fs::path(bin_path("qxlha")).parent_path().string() + ":" +
               (dir.path() / "conf").string() + ":/usr/bin:/bin",
           "TMP=" + dir.path().string() + "/tmp/"};
  PtyTerminal term({bin_path("qx"), "A:\\LEFT\\", "A:\\RIGHT\\"}, o);
  ASSERT_TRUE(term.wait_for_text("DOCS")) << term.screen_text();
  term.send("\x1b" "a");
  ASSERT_TRUE(term.wait_for_text("QXLHA a A:\\RIGHT\\")) << term.screen_text();
  term.send("ONE.LZH\r");
  // The packer's message goes onto the user screen, then qx, back on its own screen, reports
  // the exit status; the user screen may be left before a look at it, so the message is looked
  // for in what the terminal was sent.
  ASSERT_TRUE(term.wait_for_text("終了ステータス:1")) << term.screen_text();
  EXPECT_NE(term.output().find("DOCS: ﾘﾝｸは入れません"), std::string::npos) << term.output();
  term.send("\x11");
  ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited);
  EXPECT_FALSE(fs::exists(dir.path() / "right/ONE.LZH"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "right"));
}

}  // namespace
}  // namespace qx::e2e
