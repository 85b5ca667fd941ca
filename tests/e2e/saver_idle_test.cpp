// qx left alone starts its screen saver through the idle key, and a key brings qx back with its
// screen drawn again. qx runs on a clock sixty times as fast as the host's (qx_fast_clock), so
// its three idle minutes pass in three seconds.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness/drive_env.hpp"
#include "e2e/harness/pty_terminal.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

TEST(SaverOnIdle, IdleKeyStartsQxssAndAKeyBringsQxBack) {
  test::TempDir dir;
  dir.mkdir("tmp");
  // The idle key starts qxss; X and P leave their command lines in the message area.
  dir.write("conf/QX.KEY", "[SC]\t*\tQXSS\r\nX\t*\tmx\r\nP\t*\tm1\r\n");
  dir.write("conf/QX.EXT", "*LHA e\r\n");
  dir.write("README.TXT", "A readme\r\n");
  PtyTerminal::Options o;
  o.cwd = dir.path().string();
  o.env = drive_environment(dir.path(), {dir.path().string() + "/conf", QX_BIN_DIR});
  PtyTerminal term({bin_path("qx_fast_clock")}, o);
  ASSERT_TRUE(term.wait_for_text("README  .TXT")) << term.screen_text();
  ASSERT_TRUE(term.wait_until([&] {
    return !term.alternate_screen() && term.screen_text().find("Time:") != std::string::npos;
  })) << term.screen_text();
  EXPECT_NE(term.screen_text().find("qxss スクリーンセーバー"), std::string::npos);
  EXPECT_FALSE(term.cursor_visible());
  term.send("x");
  ASSERT_TRUE(term.wait_until([&] {
    return term.alternate_screen() && term.screen_text().find("README  .TXT") != std::string::npos;
  })) << term.screen_text();
  EXPECT_EQ(term.screen_text().find("Time:"), std::string::npos) << "qx's own screen is back";
  EXPECT_NE(term.screen_text().find("A readme"), std::string::npos);
  // The key that ended qxss was taken out of the input: P's line is the first qx runs.
  term.send("p");
  ASSERT_TRUE(term.wait_until([&] { return term.row(24) == "m1" || term.row(25) == "m1"; }))
      << term.screen_text();
  EXPECT_EQ(term.screen_text().find("mx"), std::string::npos) << term.screen_text();
  test::quit_normally(term);
}

}  // namespace
}  // namespace qx::e2e
