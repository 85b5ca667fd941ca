// Two sessions of one user, each started through QX.BAT in a terminal of its own: each has a
// TMP directory of its own, so shell lines of both can run at the same time, each hand-off file
// apart, and both qx come back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

// QX.BAT with the shipped configuration in home/`cwd`, TMP unset: the launcher's private
// directory is made below the test's directory.
std::unique_ptr<PtyTerminal> start_session(const test::TempDir& dir, const std::string& cwd) {
  PtyTerminal::Options o;
  o.cwd = (dir.path() / "home" / cwd).string();
  o.env = {"QX_DRIVES=",   "HOME=" + (dir.path() / "home").string(), "XDG_CONFIG_HOME=",
           "TMP=",         "TMPDIR=" + dir.path().string(),          "PATH=/usr/bin:/bin",
           "SHELL=/bin/sh"};
  return std::make_unique<PtyTerminal>(std::vector<std::string>{"/bin/sh", bin_path("QX.BAT")}, o);
}

// SHIFT+1 and a shell line typed into its line editor.
void run_shell_line(PtyTerminal& term, const std::string& line) {
  term.send("!");
  ASSERT_TRUE(term.wait_until([&] {
    return term.cursor_column() == 2 && term.row(term.cursor_row()) == "!";
  })) << term.screen_text();
  term.send(line + "\r");
}

// RETURN after the shell line's prompt: qx is back, its list on the screen.
void come_back(PtyTerminal& term, const std::string& entry) {
  ASSERT_TRUE(term.wait_for_text("[ Hit RETURN ]")) << term.screen_text();
  term.send("\r");
  ASSERT_TRUE(term.wait_until([&] {
    return term.alternate_screen() && term.screen_text().find(entry) != std::string::npos;
  })) << term.screen_text();
}

TEST(TwoSessions, ShellLinesOfTwoSessionsRunAtTheSameTimeAndBothComeBack) {
  test::TempDir dir;
  dir.write("home/one/ONE.TXT", "1\n");
  dir.write("home/two/TWO.TXT", "2\n");
  const fs::path fifo = dir.path() / "home/one/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::unique_ptr<PtyTerminal> one = start_session(dir, "one");
  std::unique_ptr<PtyTerminal> two = start_session(dir, "two");
  ASSERT_TRUE(one->wait_for_text("ONE     .TXT")) << one->screen_text();
  ASSERT_TRUE(two->wait_for_text("TWO     .TXT")) << two->screen_text();

  // The first session's line waits for the fifo: its shell runs, its hand-off file in use.
  run_shell_line(*one, "cat fifo > got");
  ASSERT_TRUE(one->wait_until([&] { return !one->alternate_screen(); })) << one->screen_text();
  // Meanwhile the second one's line runs, and its qx comes back.
  run_shell_line(*two, "echo two > got");
  come_back(*two, "GOT");
  EXPECT_EQ(dir.read("home/two/got"), "two\n");

  // The first line's cat reads the fifo (a writer that finds no reader fails at once).
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0) << one->screen_text();
  ASSERT_EQ(::write(writer, "one\n", 4), 4);
  ::close(writer);
  come_back(*one, "GOT");
  EXPECT_EQ(dir.read("home/one/got"), "one\n");
  for (PtyTerminal* term : {one.get(), two.get()}) {
    term->send("\x11");
    EXPECT_EQ(term->wait_exit().code, 0) << term->screen_text();
  }
  // Each session removed its own directory when it ended.
  const fs::path base = dir.path() / ("qx-" + std::to_string(::getuid()));
  ASSERT_TRUE(fs::is_directory(base));
  EXPECT_TRUE(fs::is_empty(base));
}

}  // namespace
}  // namespace qx::e2e
