// QX.BAT, the launcher: a private TMP of the user's own, its own directory and the
// configuration directories on PATH, and the restart after a hand-off (exit code 99).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

class Launcher : public ::testing::Test {
 protected:
  // A copy of the launcher beside a stand-in qx, so the test sees what the launcher does.
  Launcher() {
    fs::create_directories(dir.path() / "bin");
    fs::copy_file(std::string(QX_SOURCE_DIR) + "/share/QX.BAT", dir.path() / "bin/QX.BAT");
    dir.mkdir("home");
    dir.mkdir("shared");
    chmod((dir.path() / "shared").c_str(), 0777);
  }
  void stand_in(const std::string& script) {
    fs::path qx = dir.write("bin/qx", "#!/bin/sh\n" + script);
    fs::permissions(qx, fs::perms::owner_all);
  }
  ExitStatus launch(const std::string& tmp, const std::string& path = "/usr/bin:/bin") {
    PtyTerminal::Options o;
    o.cwd = dir.path().string();
    o.env = {"TMP=" + tmp, "TMPDIR=" + dir.path().string(),
             "HOME=" + (dir.path() / "home").string(), "XDG_CONFIG_HOME=", "PATH=" + path};
    PtyTerminal term({"/bin/sh", (dir.path() / "bin/QX.BAT").string(), "-oU"}, o);
    return term.wait_exit();
  }
  std::string out() const { return dir.read("out"); }
  test::TempDir dir;
};

TEST_F(Launcher, GivesQxAPrivateTmpWhenTheUsersIsShared) {
  stand_in("printf '%s\\n' \"$TMP\" > \"$TMPDIR/out\"\n");
  EXPECT_EQ(launch((dir.path() / "shared").string()).code, 0);
  const fs::path private_dir = dir.path() / ("qx-" + std::to_string(getuid()));
  EXPECT_EQ(out(), private_dir.string() + "/\n");
  struct stat st {};
  ASSERT_EQ(stat(private_dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A relative TMP would name another directory once the hand-off file has changed to the one the
// user browsed; a link stays a link however many separators end its name; a directory inside
// one that others can write, or reached through it, could be swapped under qx.
TEST_F(Launcher, GivesQxAPrivateTmpForATmpThatCouldComeToNameAnotherDirectory) {
  dir.mkdir("mine");
  chmod((dir.path() / "mine").c_str(), 0700);
  dir.mkdir("-mine");
  chmod((dir.path() / "-mine").c_str(), 0700);
  fs::create_symlink(dir.path() / "mine", dir.path() / "link");
  dir.mkdir("shared/mine");  // others can swap it for one of theirs
  chmod((dir.path() / "shared/mine").c_str(), 0700);
  fs::create_symlink(dir.path() / "shared/mine", dir.path() / "to-shared");
  stand_in("printf '%s\\n' \"$TMP\" > \"$TMPDIR/out\"\n");
  const fs::path private_dir = dir.path() / ("qx-" + std::to_string(getuid()));
  const std::string tmps[] = {"mine",
                              "mine/",
                              "-mine",
                              (dir.path() / "link//").string(),
                              (dir.path() / "shared/mine/").string(),
                              (dir.path() / "to-shared/").string()};
  for (const std::string& tmp : tmps) {
    EXPECT_EQ(launch(tmp).code, 0) << tmp;
    EXPECT_EQ(out(), private_dir.string() + "/\n") << tmp;
  }
}

TEST_F(Launcher, KeepsAnOwnTmpAndPutsTheDefaultsLastOnPath) {
  dir.mkdir("mine");
  chmod((dir.path() / "mine").c_str(), 0700);
  stand_in("printf '%s\\n%s\\n' \"$TMP\" \"$PATH\" > \"$TMPDIR/out\"\n");
  EXPECT_EQ(launch((dir.path() / "mine").string()).code, 0);
  const std::string bin = (dir.path() / "bin").string();
  EXPECT_EQ(out(), (dir.path() / "mine").string() + "/\n" + bin +
                       ":/usr/bin:/bin:" + (dir.path() / "home/.config/qx").string() + ":" +
                       (dir.path() / "share/qx").string() + "\n");
}

// An empty or relative entry would find programs in the directory the hand-off file changes to.
TEST_F(Launcher, KeepsOnlyTheAbsoluteEntriesOfPath) {
  dir.mkdir("mine");
  chmod((dir.path() / "mine").c_str(), 0700);
  stand_in("printf '%s\\n' \"$PATH\" > \"$TMPDIR/out\"\n");
  EXPECT_EQ(launch((dir.path() / "mine").string(), ":/usr/bin::.:bin:/bin:").code, 0);
  EXPECT_EQ(out(), (dir.path() / "bin").string() +
                       ":/usr/bin:/bin:" + (dir.path() / "home/.config/qx").string() + ":" +
                       (dir.path() / "share/qx").string() + "\n");
}

TEST_F(Launcher, RunsTheHandOffFileAfterExitCodeNinetyNine) {
  dir.mkdir("mine");
  chmod((dir.path() / "mine").c_str(), 0700);
  // First run: hand off a command and the restart line. Second run: record the words.
  stand_in(
      "if [ ! -f \"$TMPDIR/out\" ]; then\n"
      "  cat > \"${TMP}qx_bat.bat\" <<'EOF'\n"
      "echo handed off >> \"$TMPDIR/out\"\n"
      "QX.BAT '-s2' 'A:\\DOC\\'\n"
      "EOF\n"
      "  exit 99\n"
      "fi\n"
      "printf 'again %s\\n' \"$*\" >> \"$TMPDIR/out\"\n"
      "exit 3\n");
  ExitStatus status = launch((dir.path() / "mine").string());
  EXPECT_EQ(status.code, 3);  // the last run's code
  EXPECT_EQ(out(), "handed off\nagain -s2 A:\\DOC\\\n");
}

TEST_F(Launcher, NeverRunsAHandOffFileThatIsALink) {
  dir.mkdir("mine");
  chmod((dir.path() / "mine").c_str(), 0700);
  dir.write("elsewhere", "echo ran > \"$TMPDIR/out\"\n");
  stand_in("ln -s \"$TMPDIR/elsewhere\" \"${TMP}qx_bat.bat\"\nexit 99\n");
  EXPECT_EQ(launch((dir.path() / "mine").string()).code, 99);
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

TEST_F(Launcher, ARestartLeavesPathAsTheFirstStartMadeIt) {
  dir.mkdir("mine");
  chmod((dir.path() / "mine").c_str(), 0700);
  stand_in(
      "printf '%s\\n' \"$PATH\" >> \"$TMPDIR/out\"\n"
      "[ -f \"$TMPDIR/again\" ] && exit 0\n"
      ": > \"$TMPDIR/again\"\n"
      "echo 'QX.BAT' > \"${TMP}qx_bat.bat\"\n"
      "exit 99\n");
  EXPECT_EQ(launch((dir.path() / "mine").string()).code, 0);
  const std::string first = out().substr(0, out().find('\n') + 1);
  EXPECT_EQ(out(), first + first);
}

TEST_F(Launcher, FindsItsProgramsThroughASymbolicLinkToIt) {
  dir.mkdir("mine");
  chmod((dir.path() / "mine").c_str(), 0700);
  dir.mkdir("links");
  fs::create_symlink(dir.path() / "bin/QX.BAT", dir.path() / "links/QX.BAT");
  stand_in("echo started > \"$TMPDIR/out\"\n");
  PtyTerminal::Options o;
  o.cwd = dir.path().string();
  o.env = {"TMP=" + (dir.path() / "mine").string(), "TMPDIR=" + dir.path().string(),
           "HOME=" + (dir.path() / "home").string(), "PATH=/usr/bin:/bin"};
  PtyTerminal term({"/bin/sh", (dir.path() / "links/QX.BAT").string()}, o);
  EXPECT_EQ(term.wait_exit().code, 0);
  EXPECT_EQ(out(), "started\n");
}

}  // namespace
}  // namespace qx::e2e
