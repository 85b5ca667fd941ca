// The shipped copy key onto files that are there already, started through QX.BAT as a user
// starts it: every marked file the target holds is asked about, N keeps it and the copying goes
// on, A replaces the rest of the command's files, ESC stops; the target's DIR_HEAD.QX is asked
// about even after A.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kShiftSpace[] = "\x1b[27;2;32~";

void set_mtime(const fs::path& file, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// QX.BAT with the shipped configuration, the panes on home/src and home/dst.
std::unique_ptr<PtyTerminal> start_session(const test::TempDir& dir) {
  PtyTerminal::Options o;
  o.cwd = (dir.path() / "home/src").string();
  o.env = {"QX_DRIVES=", "HOME=" + (dir.path() / "home").string(), "XDG_CONFIG_HOME=",
           "TMP=",       "TMPDIR=" + dir.path().string(),          "PATH=/usr/bin:/bin"};
  return std::make_unique<PtyTerminal>(
      std::vector<std::string>{"/bin/sh", bin_path("QX.BAT"), "A:\\SRC\\", "A:\\DST\\"}, o);
}

TEST(ReplaceQuestion, TheShippedCopyKeyAsksBeforeItReplacesAndEachAnswerCounts) {
  test::TempDir dir;
  const std::time_t edited = 820'000'000;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"}) {
    set_mtime(dir.write(std::string("home/src/") + name, std::string("new ") + name), edited);
  }
  dir.write("home/src/DIR_HEAD.QX", "A       .TXTfrom the floppy\r\n");
  // The target's A.TXT and B.TXT were edited after the source's, C.TXT before.
  set_mtime(dir.write("home/dst/A.TXT", "edited A"), edited + 1200);
  set_mtime(dir.write("home/dst/B.TXT", "edited B"), edited + 1200);
  set_mtime(dir.write("home/dst/C.TXT", "old C"), edited - 1200);
  dir.write("home/dst/DIR_HEAD.QX", "A       .TXTthe target's own\r\n");
  std::unique_ptr<PtyTerminal> session = start_session(dir);
  PtyTerminal& term = *session;
  ASSERT_TRUE(term.wait_for_text("E       .TXT")) << term.screen_text();
  const auto read = [&](const char* name) { return dir.read(std::string("home/dst/") + name); };

  // The question about `name`, whole and waiting for its answer.
  const auto asked_about = [&](const std::string& name) {
    return term.wait_until([&] {
      return term.row(23).rfind("A:\\DST\\" + name + " が在ります", 0) == 0 &&
             term.row(25) == "上書き? Y=する N=しない A=残りも全部する ESC=中止";
    });
  };

  term.send(kShiftSpace);  // every file marked, DIR_HEAD.QX (listed first) too
  ASSERT_TRUE(term.wait_for_text("  6/  6ｺ")) << term.screen_text();
  term.send("c");
  ASSERT_TRUE(asked_about("DIR_HEAD.QX")) << term.screen_text();
  term.send("n");
  ASSERT_TRUE(asked_about("A.TXT")) << term.screen_text();
  EXPECT_EQ(term.row(23), "A:\\DST\\A.TXT が在ります (複写先の方が新しい！)");
  term.send("n");
  ASSERT_TRUE(asked_about("B.TXT")) << term.screen_text();
  term.send("a");  // B.TXT, and C.TXT, D.TXT and E.TXT without a question
  ASSERT_TRUE(term.wait_until([&] { return fs::exists(dir.path() / "home/dst/E.TXT"); }))
      << term.screen_text();
  ASSERT_TRUE(term.wait_for_text("  2/  6ｺ")) << term.screen_text();  // the two kept
  EXPECT_EQ(read("DIR_HEAD.QX"), "A       .TXTthe target's own\r\n");
  EXPECT_EQ(read("A.TXT"), "edited A");
  for (const char* name : {"B.TXT", "C.TXT", "D.TXT", "E.TXT"}) {
    EXPECT_EQ(read(name), std::string("new ") + name);
  }

  // ESC: the command ends at the first question, A.TXT is not reached.
  term.send("c");
  ASSERT_TRUE(asked_about("DIR_HEAD.QX")) << term.screen_text();
  term.send("\x1b");
  // A cancelled command leaves the screen made ready again: the message area empty.
  ASSERT_TRUE(term.wait_until([&] { return term.row(23).empty() && term.row(25).empty(); }))
      << term.screen_text();
  EXPECT_EQ(read("A.TXT"), "edited A");

  // The A of the first command counted for it alone: A.TXT is asked about again.
  term.send("c");
  ASSERT_TRUE(asked_about("DIR_HEAD.QX")) << term.screen_text();
  term.send("n");
  ASSERT_TRUE(asked_about("A.TXT")) << term.screen_text();
  term.send("y");
  ASSERT_TRUE(term.wait_for_text("  1/  6ｺ")) << term.screen_text();
  EXPECT_EQ(read("A.TXT"), "new A.TXT");
  EXPECT_EQ(read("DIR_HEAD.QX"), "A       .TXTthe target's own\r\n");
  test::quit_normally(term);
}

// The move key: a file kept by N stays where it was, still marked; the next one moves.
TEST(ReplaceQuestion, AFileTheMoveKeyKeepsStaysMarkedInItsPlace) {
  test::TempDir dir;
  dir.write("home/src/A.TXT", "new A");
  dir.write("home/src/B.TXT", "new B");
  dir.write("home/dst/A.TXT", "edited A");
  std::unique_ptr<PtyTerminal> session = start_session(dir);
  PtyTerminal& term = *session;
  ASSERT_TRUE(term.wait_for_text("B       .TXT")) << term.screen_text();
  term.send(kShiftSpace);
  ASSERT_TRUE(term.wait_for_text("  2/  2ｺ")) << term.screen_text();
  term.send("m");
  ASSERT_TRUE(term.wait_for_text("A:\\DST\\A.TXT が在ります")) << term.screen_text();
  term.send("n");
  ASSERT_TRUE(term.wait_for_text("  1/  1ｺ")) << term.screen_text();
  ASSERT_TRUE(term.wait_until([&] { return term.row(4) == "A       .TXT*new A"; }))
      << term.screen_text();
  EXPECT_EQ(term.row(5),
            "- End of dir -------------------------------------------------------------------");
  EXPECT_EQ(dir.read("home/src/A.TXT"), "new A");
  EXPECT_EQ(dir.read("home/dst/A.TXT"), "edited A");
  EXPECT_EQ(dir.read("home/dst/B.TXT"), "new B");
  EXPECT_FALSE(fs::exists(dir.path() / "home/src/B.TXT"));
  test::quit_normally(term);
}

}  // namespace
}  // namespace qx::e2e
