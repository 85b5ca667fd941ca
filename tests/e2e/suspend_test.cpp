// Job control in a real interactive shell: qx started through QX.BAT from bash stops on the
// terminal's suspend character and on SIGTSTP sent to its job, gives the shell its terminal
// (normal screen, the shell's modes), and comes back whole with fg; after CTRL+Q the shell
// still runs commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrompt = "qx-test$ ";

class Suspend : public ::testing::Test {
 protected:
  Suspend() {
    dir.mkdir("home");
    dir.write("home/work/README.TXT", "A readme\n");
    PtyTerminal::Options o;
    o.cwd = (dir.path() / "home/work").string();
    o.env = {"QX_DRIVES=",
             "HOME=" + (dir.path() / "home").string(),
             "XDG_CONFIG_HOME=",
             "TMP=",
             "TMPDIR=" + dir.path().string(),
             "PATH=" + fs::path(bin_path("qx")).parent_path().string() + ":/usr/bin:/bin",
             "PS1=" + std::string(kPrompt),
             "HISTFILE=/dev/null"};
    term = std::make_unique<PtyTerminal>(
        std::vector<std::string>{"/bin/bash", "--norc", "--noprofile", "-i"}, o);
  }
  // The shell waits at its prompt on the normal screen, the job of qx stopped.
  bool stopped() {
    return term->wait_until([&] {
      return !term->alternate_screen() &&
             term->screen_text().find("Stopped") != std::string::npos &&
             term->row(term->cursor_row()) == std::string(kPrompt).substr(0, 8);
    });
  }
  // qx has the terminal again and has drawn its whole screen.
  bool drawn() {
    return term->wait_until([&] {
      return term->alternate_screen() && term->row(4).starts_with("README  .TXT") &&
             term->row(1).starts_with("qx ");
    });
  }
  bool shell_has_terminal() {
    return term->wait_until(
        [&] { return !term->alternate_screen() && term->foreground_group() == term->pid(); });
  }
  void clear_shell_screen() {
    term->send("clear\r");
    ASSERT_TRUE(term->wait_until([&] { return term->row(1) == std::string(kPrompt).substr(0, 8); }))
        << term->screen_text();
  }

  test::TempDir dir;
  std::unique_ptr<PtyTerminal> term;
};

TEST_F(Suspend, ByKeyAndBySignalToTheJobThenFgAndTheShellGoesOn) {
  ASSERT_TRUE(term->wait_for_text("qx-test$")) << term->screen_text();
  term->send("QX.BAT\r");
  ASSERT_TRUE(drawn()) << term->screen_text();

  term->send("\x1a");  // CTRL+Z, the terminal's suspend character; the shipped keys leave it
  ASSERT_TRUE(stopped()) << term->screen_text();
  clear_shell_screen();
  term->send("fg\r");
  ASSERT_TRUE(drawn()) << term->screen_text();

  const pid_t job = term->foreground_group();
  ASSERT_GT(job, 0);
  ASSERT_NE(job, term->pid());  // the job of QX.BAT, not the shell
  ASSERT_EQ(::kill(-job, SIGTSTP), 0);
  // The launcher stops with qx, so the shell may take the terminal back (and write its
  // prompt) before qx has left its screen: the shell has the terminal, qx's screen is gone.
  ASSERT_TRUE(shell_has_terminal()) << term->screen_text();
  clear_shell_screen();
  term->send("fg\r");
  ASSERT_TRUE(drawn()) << term->screen_text();

  term->send("\x11");  // CTRL+Q: qx ends, the launcher with it
  ASSERT_TRUE(term->wait_for_text("qx を終了しました")) << term->screen_text();
  term->send("echo still-$((20+22))\r");
  EXPECT_TRUE(term->wait_for_text("still-42")) << term->screen_text();
  term->send("exit\r");
  ExitStatus status = term->wait_exit();
  EXPECT_TRUE(status.exited);
}

}  // namespace
}  // namespace qx::e2e
