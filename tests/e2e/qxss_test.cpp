// The real qxss in a pseudo-terminal: it writes its banner and then a time line a second on
// the normal screen, and every end gives the terminal back as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "e2e/harness/pty_terminal.hpp"

namespace qx::e2e {
namespace {

constexpr char kBanner[] = "qxss スクリーンセーバー  キーを押すと戻ります";
constexpr int kRedPalette = 1;    // SGR 31
constexpr int kGreenPalette = 2;  // SGR 32

// The rows that show a time line, top to bottom.
std::vector<int> time_rows(const PtyTerminal& term) {
  std::vector<int> rows;
  for (int row = 1; row <= 25; ++row) {
    if (term.row(row).find("Time:") != std::string::npos) rows.push_back(row);
  }
  return rows;
}

void expect_terminal_given_back(const PtyTerminal& term) {
  EXPECT_FALSE(term.alternate_screen());
  EXPECT_TRUE(term.cursor_visible());
  const termios t = term.modes();
  EXPECT_NE(t.c_lflag & ECHO, 0u);
  EXPECT_NE(t.c_lflag & ICANON, 0u);
}

// CPU ticks (user and system) that the process has used so far.
long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  for (int i = 0; i < 13 && stat >> field;) ++i;  // fields 14 and 15
  long user = 0, system = 0;
  stat >> user >> system;
  return user + system;
}

TEST(Qxss, BannerThenATimeLineEachSecondOnTheNormalScreen) {
  PtyTerminal term({bin_path("qxss")});
  ASSERT_TRUE(term.wait_until([&] { return time_rows(term).size() >= 2; }));
  EXPECT_EQ(term.row(2), kBanner);
  EXPECT_EQ(term.cell(1, 2).fg, -1);  // white: on the normal screen the terminal's own text colour
  EXPECT_EQ(term.cell(1, 2).bg, -1);
  EXPECT_FALSE(term.alternate_screen());
  EXPECT_FALSE(term.cursor_visible());
  const std::vector<int> rows = time_rows(term);
  EXPECT_EQ(rows[0], 3);
  EXPECT_EQ(rows[1], 6) << "three line ends after each line";
  const int palettes[] = {kRedPalette, kGreenPalette};
  for (int i = 0; i < 2; ++i) {
    const std::string row = term.row(rows[i]);
    const std::size_t at = row.find("Time:");
    EXPECT_GE(at, 1u) << row;
    EXPECT_LE(at, 63u) << row;
    EXPECT_EQ(row.size(), at + 13) << row;
    EXPECT_EQ(term.cell(static_cast<int>(at) + 1, rows[i]).fg, palettes[i]) << row;
  }
  // Waiting for the next second costs next to nothing; a spinning loop takes a whole core.
  ASSERT_TRUE(term.wait_until([&] { return time_rows(term).size() >= 4; }));
  EXPECT_LT(cpu_ticks(term.pid()), 100) << "ticks of CPU time over about three seconds";
  term.send("x");
  const ExitStatus status = term.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  expect_terminal_given_back(term);
  EXPECT_EQ(term.row(2), kBanner) << "the screen is not cleared at the end";
}

TEST(Qxss, KeyAlreadyWaitingEndsItAfterTheBanner) {
  // The shell reads the first line and starts qxss; the key typed with it waits for qxss.
  PtyTerminal term({"/bin/sh", "-c", "read -r line; exec \"$0\"", bin_path("qxss")});
  term.send("\rx");
  const ExitStatus status = term.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_NE(term.screen_text().find(kBanner), std::string::npos) << term.screen_text();
  EXPECT_TRUE(time_rows(term).empty()) << term.screen_text();
  expect_terminal_given_back(term);
}

TEST(Qxss, SignalsGiveTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    PtyTerminal term({bin_path("qxss")});
    ASSERT_TRUE(term.wait_until([&] { return !time_rows(term).empty(); }));
    term.signal(sig);
    const ExitStatus status = term.wait_exit();
    EXPECT_FALSE(status.exited);
    EXPECT_EQ(status.signal, sig);
    expect_terminal_given_back(term);
  }
}

TEST(Qxss, WithoutATerminalSaysSoAndEndsWithOne) {
  FILE* pipe = ::popen((bin_path("qxss") + " </dev/null 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = ::pclose(pipe);
  EXPECT_EQ(output.rfind("qxss: ", 0), 0u) << output;
  EXPECT_EQ(output.find('\x1b'), std::string::npos);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace qx::e2e
