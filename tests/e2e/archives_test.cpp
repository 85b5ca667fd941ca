// LZH archives of every header level, made by a real archiver (tests/fixtures/lzh/), in a real
// terminal with the shipped extension table: each shows the text of its document member,
// unpacked by the shipped extraction program, and nothing is left in TMP.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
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
  o.env = {"QX_DRIVES=A=" + dir.path().string(),
           "PATH=" + fs::path(bin_path("qxlha")).parent_path().string() + ":" +
               dir.path().string() + ":/usr/bin:/bin",
           "TMP=" + dir.path().string() + "/tmp/"};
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

}  // namespace
}  // namespace qx::e2e
