// The real qx and the signals of the world around it: job control gives the terminal back and
// takes it again, every signal that ends a process leaves the terminal as it was found, and an
// extraction program that never ends neither hangs qx nor outlives it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/harness/drive_env.hpp"
#include "e2e/harness/pty_terminal.hpp"
#include "support/lzh_writer.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

// The process state letter from /proc ('T' stopped, 'Z' ended), '-' when there is none.
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  std::getline(stat, field, ')');  // pid and (comm)
  char state = '-';
  stat >> state;
  return state;
}

bool gone(pid_t pid) {
  const char state = process_state(pid);
  return state == '-' || state == 'Z' || state == 'X';
}

class Signals : public ::testing::Test {
 protected:
  Signals() {
    dir.mkdir("tmp");
    dir.write("conf/QX.KEY", "; nothing bound\r\n");
    dir.write("conf/QX.EXT", "*HANG e\r\n");
    dir.write("README.TXT", "A readme\r\n");
  }
  PtyTerminal::Options options() const {
    PtyTerminal::Options o;
    o.cwd = dir.path().string();
    o.env = drive_environment(dir.path(), {dir.path().string() + "/conf"});
    return o;
  }
  static bool raw(const termios& t) { return (t.c_lflag & (ECHO | ICANON | ISIG)) == 0; }
  static bool cooked(const termios& t) {
    return (t.c_lflag & ECHO) != 0 && (t.c_lflag & ICANON) != 0;
  }
  // An extraction program that writes its pid and then never ends (its output pipe open).
  // Written before qx starts, so that its scan finds it.
  void write_hanging_extraction() {
    const std::string pid_file = (dir.path() / "hang.pid").string();
    std::filesystem::permissions(
        dir.write("conf/HANG", "#!/bin/sh\necho $$ > " + pid_file + ".new\nmv " + pid_file +
                                   ".new " + pid_file + "\nexec sleep 1000\n"),
        std::filesystem::perms::owner_all);
  }
  // Such a program that first starts a daemon (a session of its own, its parent gone), which
  // writes its pid.
  void write_extraction_with_daemon() {
    const std::string pid_file = (dir.path() / "daemon.pid").string();
    std::filesystem::permissions(
        dir.write("conf/HANG", "#!/bin/sh\n( setsid sh -c 'echo $$ > " + pid_file + ".new; mv " +
                                   pid_file + ".new " + pid_file + "; exec sleep 1000' & )\n" +
                                   "exec sleep 1000\n"),
        std::filesystem::perms::owner_all);
  }
  // The pid written into `name` once the program ran.
  pid_t pid_written(PtyTerminal& term, const char* name) {
    EXPECT_TRUE(term.wait_until([&] { return std::filesystem::exists(dir.path() / name); }))
        << term.screen_text();
    return std::stoi(dir.read(name));
  }
  void write_archive() {
    dir.write("ARC.LZH", test::lzh_archive(test::LzhMember{"README.DOC", "text", 0}));
  }
  test::TempDir dir;
};

// The first child of a process, or -1.
pid_t child_of(pid_t pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

// SIGTSTP from outside (kill -TSTP, or the suspend key in the shell that runs qx): while qx is
// stopped the terminal has its own modes and its normal screen; `fg` makes it raw again and
// redraws everything. qx runs as a job of a job-control shell, which waits for a line and then
// brings it back.
TEST_F(Signals, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  PtyTerminal term({"/bin/sh", "-m", "-c", "\"$0\"; read -r line; fg", bin_path("qx")}, options());
  ASSERT_TRUE(term.wait_for_text("A readme")) << term.screen_text();
  ASSERT_TRUE(term.alternate_screen());
  const pid_t qx = child_of(term.pid());
  ASSERT_GT(qx, 0);
  ::kill(qx, SIGTSTP);
  ASSERT_TRUE(term.wait_until([&] { return process_state(qx) == 'T'; }));
  ASSERT_TRUE(term.wait_until([&] { return !term.alternate_screen(); }));
  EXPECT_TRUE(cooked(term.modes()));
  EXPECT_NE(term.modes().c_iflag & IXON, 0u);
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_EQ(term.screen_text().find("README"), std::string::npos);  // the normal screen

  term.send("\n");  // the shell's line: it runs fg
  ASSERT_TRUE(term.wait_until([&] { return term.alternate_screen(); }));
  ASSERT_TRUE(term.wait_for_text("A readme")) << term.screen_text();  // drawn again, all of it
  EXPECT_EQ(term.row(1).rfind("qx ", 0), 0u) << term.screen_text();
  EXPECT_EQ(term.row(3).substr(0, 6), "A:\\*.*") << term.screen_text();
  EXPECT_TRUE(term.wait_until([&] { return raw(term.modes()); }));
  EXPECT_EQ(term.modes().c_iflag & IXON, 0u);
  term.send("\x11");  // CTRL+Q reaches qx: no flow control
  ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

// Where no shell controls the job, the kernel does not stop it: qx goes on with its terminal.
TEST_F(Signals, StopWithoutAJobControlShellKeepsTheTerminal) {
  PtyTerminal term({bin_path("qx")}, options());
  ASSERT_TRUE(term.wait_for_text("A readme")) << term.screen_text();
  term.signal(SIGTSTP);
  term.signal(SIGCONT);
  ASSERT_TRUE(term.wait_until([&] { return term.alternate_screen(); }));
  ASSERT_TRUE(term.wait_for_text("A readme")) << term.screen_text();
  EXPECT_TRUE(raw(term.modes()));
  test::quit_normally(term);
}

// Signals that end a process by default end qx by the same signal, the terminal restored.
TEST_F(Signals, EndingSignalsRestoreTheTerminal) {
  for (int sig :
       {SIGUSR1, SIGPIPE, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN}) {
    SCOPED_TRACE(sig);
    PtyTerminal term({bin_path("qx")}, options());
    ASSERT_TRUE(term.wait_for_text("A readme")) << term.screen_text();
    term.signal(sig);
    const ExitStatus status = term.wait_exit();
    EXPECT_FALSE(status.exited);
    EXPECT_EQ(status.signal, sig);
    EXPECT_FALSE(term.alternate_screen());
    EXPECT_TRUE(term.cursor_visible());
    EXPECT_TRUE(cooked(term.modes()));
  }
}

// The hung program is killed at its deadline and the idle scan goes on to the next entry.
TEST_F(Signals, AHungExtractionProgramEndsAtItsDeadline) {
  write_archive();
  dir.write("ZZ.TXT", "scan done\r\n");
  write_hanging_extraction();
  PtyTerminal term({bin_path("qx")}, options());
  const pid_t hang = pid_written(term, "hang.pid");
  ASSERT_TRUE(term.wait_for_text("scan done", std::chrono::seconds(30))) << term.screen_text();
  EXPECT_TRUE(term.wait_until([&] { return gone(hang); }));
  EXPECT_NE(term.screen_text().find("README.DOC"), std::string::npos) << term.screen_text();
  test::quit_normally(term);
}

// However qx ends while the program runs, the program ends with it.
TEST_F(Signals, NoExtractionProgramOutlivesQx) {
  write_archive();
  for (int sig : {SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(sig);
    std::filesystem::remove(dir.path() / "hang.pid");
    write_hanging_extraction();
    PtyTerminal term({bin_path("qx")}, options());
    const pid_t hang = pid_written(term, "hang.pid");
    ASSERT_FALSE(gone(hang));
    term.signal(sig);
    const ExitStatus status = term.wait_exit();
    EXPECT_EQ(status.signal, sig);
    // After SIGKILL the parent-death signal ends it, as soon as it is scheduled again.
    EXPECT_TRUE(term.wait_until([&] { return gone(hang); }));
  }
}

// A daemon that the program started in a session of its own ends too, whichever signal that qx
// can catch ends qx.
TEST_F(Signals, NoDaemonOfTheExtractionProgramOutlivesQx) {
  write_archive();
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::filesystem::remove(dir.path() / "daemon.pid");
    write_extraction_with_daemon();
    PtyTerminal term({bin_path("qx")}, options());
    const pid_t daemon = pid_written(term, "daemon.pid");
    ASSERT_FALSE(gone(daemon));
    term.signal(sig);
    EXPECT_EQ(term.wait_exit().signal, sig);
    EXPECT_TRUE(gone(daemon));  // ended before qx itself
  }
}

}  // namespace
}  // namespace qx::e2e
