// qx inside tmux with extended keys on, as many users run it: tmux passes a modified key on
// only to a program that asked for xterm's modifyOtherKeys, so SHIFT+SPACE (mark all in the
// shipped key file) reaches qx only because qx asks where the keyboard protocol is not spoken.
// CTRL+X, which clears the marks, passes too. Keys are typed with tmux's own send-keys, as
// tmux's client would pass them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/harness/pty_terminal.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

class InTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/tmux", X_OK) != 0) GTEST_SKIP() << "no tmux on this system";
    dir.mkdir("home");
    dir.write("home/notes/A.TXT", "first\n");
    dir.write("home/notes/B.TXT", "second\n");
    dir.write("tmux.conf", "set -g extended-keys on\nset -g status off\n");
  }
  void TearDown() override {
    if (!socket().empty()) (void)test::run_child({"/usr/bin/tmux", "-S", socket(), "kill-server"});
  }
  std::string socket() const { return dir.path().empty() ? "" : (dir.path() / "sock").string(); }
  PtyTerminal::Options options() const {
    PtyTerminal::Options o;
    o.cwd = (dir.path() / "home/notes").string();
    o.env = {"QX_DRIVES=",
             "HOME=" + (dir.path() / "home").string(),
             "XDG_CONFIG_HOME=",
             "TMP=",
             "TMPDIR=" + dir.path().string(),
             "PATH=/usr/bin:/bin",
             "TMUX="};
    return o;
  }
  std::vector<std::string> tmux_with_qx() const {
    return {"/usr/bin/tmux", "-S", socket(), "-f", (dir.path() / "tmux.conf").string(),
            "new-session", "-x", "80", "-y", "25", "/bin/sh " + bin_path("QX.BAT")};
  }
  void keys(const std::string& names) {
    ASSERT_EQ(test::run_child({"/usr/bin/tmux", "-S", socket(), "send-keys", names}).exit_code, 0);
  }
  test::TempDir dir;
};

TEST_F(InTmux, ShiftSpaceMarksAllCtrlXClearsThemAndCtrlQStillQuits) {
  PtyTerminal term(tmux_with_qx(), options());
  ASSERT_TRUE(term.wait_for_text("A       .TXT first")) << term.screen_text();
  keys("S-Space");
  // Both files marked: the status row counts them.
  ASSERT_TRUE(term.wait_for_text("  2/  2ｺ")) << term.screen_text();
  keys("C-x");  // the shipped key that clears the marks beside SHIFT+INS
  ASSERT_TRUE(term.wait_until([&] {
    return term.screen_text().find("/  2ｺ") == std::string::npos &&
           term.screen_text().find(".TXT*") == std::string::npos;
  })) << term.screen_text();
  keys("C-q");  // with modifyOtherKeys too, CTRL+Q is the quit key
  ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited) << term.screen_text();
  EXPECT_EQ(status.code, 0);
  EXPECT_NE(term.screen_text().find("[exited]"), std::string::npos) << term.screen_text();
}

}  // namespace
}  // namespace qx::e2e
