// QX.BAT, the launcher: a private TMP of the user's own with a directory for each session in
// it, its own directory and the configuration directories on PATH, and the restart after a
// hand-off (exit code 99).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
  // The directory that the session's TMP in `tmp_line` (as the stand-in wrote it, a line) lies
  // in, ending in "/": the session's own is "qx" and six more characters.
  static std::string base_of(const std::string& tmp_line) {
    const std::string tmp = tmp_line.substr(0, tmp_line.find('\n'));
    EXPECT_TRUE(tmp.size() > 9 && tmp.back() == '/') << tmp;
    const fs::path session = fs::path(tmp).parent_path();
    const std::string name = session.filename().string();
    EXPECT_TRUE(name.size() == 8 && name.rfind("qx", 0) == 0) << tmp;
    return session.parent_path().string() + "/";
  }
  // The session directories in `base`.
  static int sessions_in(const fs::path& base) {
    int count = 0;
    for (const auto& e : fs::directory_iterator(base)) {
      const std::string name = e.path().filename().string();
      count += name.size() == 8 && name.rfind("qx", 0) == 0 ? 1 : 0;
    }
    return count;
  }
  test::TempDir dir;
};

TEST_F(Launcher, GivesQxAPrivateTmpWhenTheUsersIsShared) {
  stand_in("printf '%s\\n' \"$TMP\" > \"$TMPDIR/out\"\n");
  EXPECT_EQ(launch((dir.path() / "shared").string()).code, 0);
  const fs::path private_dir = dir.path() / ("qx-" + std::to_string(getuid()));
  EXPECT_EQ(base_of(out()), private_dir.string() + "/");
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
    EXPECT_EQ(base_of(out()), private_dir.string() + "/") << tmp;
  }
}

TEST_F(Launcher, KeepsAnOwnTmpAndPutsTheDefaultsLastOnPath) {
  dir.mkdir("mine");
  chmod((dir.path() / "mine").c_str(), 0700);
  stand_in("printf '%s\\n%s\\n' \"$TMP\" \"$PATH\" > \"$TMPDIR/out\"\n");
  EXPECT_EQ(launch((dir.path() / "mine").string()).code, 0);
  const std::string bin = (dir.path() / "bin").string();
  EXPECT_EQ(base_of(out()), (dir.path() / "mine").string() + "/");
  EXPECT_EQ(out().substr(out().find('\n') + 1),
            bin + ":/usr/bin:/bin:" + (dir.path() / "home/.config/qx").string() + ":" +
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

// A session keeps its directory across hand-offs (the restart line replaces the shell with
// QX.BAT in the same process) and removes it when qx ends without one.
TEST_F(Launcher, ASessionKeepsItsDirectoryAcrossHandOffsAndRemovesItAtTheEnd) {
  dir.mkdir("mine");
  chmod((dir.path() / "mine").c_str(), 0700);
  stand_in(
      "printf '%s\\n' \"$TMP\" >> \"$TMPDIR/out\"\n"
      "[ -f \"$TMPDIR/again\" ] && exit 0\n"
      ": > \"$TMPDIR/again\"\n"
      "echo 'exec QX.BAT' > \"${TMP}qx_bat.bat\"\n"
      "exit 99\n");
  EXPECT_EQ(launch((dir.path() / "mine").string()).code, 0);
  const std::string first = out().substr(0, out().find('\n') + 1);
  EXPECT_EQ(out(), first + first);
  EXPECT_EQ(base_of(first), (dir.path() / "mine").string() + "/");
  EXPECT_FALSE(fs::exists(first.substr(0, first.size() - 1)));
  EXPECT_EQ(sessions_in(dir.path() / "mine"), 0);
}

// "PID START" of this process, as the launcher records the process that made a session.
std::string this_process_id() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string rest = stat.substr(stat.rfind(") ") + 2);
  for (int field = 3; field < 22; ++field) rest = rest.substr(rest.find(' ') + 1);
  return std::to_string(getpid()) + " " + rest.substr(0, rest.find(' '));
}

// At its start the launcher removes the directories of sessions whose QX.BAT runs no more,
// known by the process recorded in each; a running one, one without its record, a link and
// what it points to stay.
TEST_F(Launcher, RemovesTheDirectoriesOfEndedSessionsOnly) {
  dir.mkdir("mine");
  chmod((dir.path() / "mine").c_str(), 0700);
  struct Session {
    const char* name;
    std::string recorded;  // empty: none
    bool stays;
  };
  const Session sessions[] = {
      {"qxENDED1", "2147483646 1\n", false},
      // This process's id, but not its start: a process of the same id that ended.
      {"qxENDED2", std::to_string(getpid()) + " 1\n", false},
      {"qxRUNS01", this_process_id() + "\n", true},
      {"qxNOREC1", "", true},
  };
  for (const Session& s : sessions) {
    const std::string at = std::string("mine/") + s.name;
    dir.mkdir(at + "/deep");
    dir.write(at + "/deep/file", "x");
    chmod((dir.path() / at).c_str(), 0700);
    if (!s.recorded.empty()) dir.write(at + "/.qx-session", s.recorded);
  }
  dir.mkdir("elsewhere");
  dir.write("elsewhere/.qx-session", "2147483646 1\n");
  fs::create_symlink(dir.path() / "elsewhere", dir.path() / "mine/qxLINK01");
  stand_in("printf '%s\\n' \"$TMP\" > \"$TMPDIR/out\"\n");
  EXPECT_EQ(launch((dir.path() / "mine").string()).code, 0);
  for (const Session& s : sessions) {
    EXPECT_EQ(fs::exists(dir.path() / "mine" / s.name / "deep/file"), s.stays) << s.name;
  }
  EXPECT_TRUE(fs::is_symlink(dir.path() / "mine/qxLINK01"));
  EXPECT_EQ(dir.read("elsewhere/.qx-session"), "2147483646 1\n");
}

// Someone else made the private directory's name first: the launcher says so and uses one it
// makes itself, again on the next start. Checked as a user who is not root, the name taken by
// root.
TEST_F(Launcher, StartsWhenAnotherUserTookThePrivateDirectorysName) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a directory of another user";
  // The tested user must reach the launcher and the stand-in, and make directories in the base.
  ::chmod(dir.path().c_str(), 0755);
  ::chmod((dir.path() / "bin").c_str(), 0755);
  stand_in("printf 'TMP=%s\\n' \"$TMP\"\n");
  ::chmod((dir.path() / "bin/qx").c_str(), 0755);
  ::chmod((dir.path() / "bin/QX.BAT").c_str(), 0755);
  const fs::path base = dir.mkdir("base");
  ::chmod(base.c_str(), 01777);
  const fs::path taken = dir.mkdir("base/qx-" + std::to_string(kUnprivilegedUid));
  ::chmod(taken.c_str(), 0777);
  const auto start = [&] {
    PtyTerminal::Options o;
    o.cwd = dir.path().string();
    o.unprivileged = true;
    o.env = {"TMP=", "TMPDIR=" + base.string(), "HOME=" + (dir.path() / "home").string(),
             "XDG_CONFIG_HOME=", "PATH=/usr/bin:/bin"};
    PtyTerminal term({"/bin/sh", (dir.path() / "bin/QX.BAT").string()}, o);
    EXPECT_EQ(term.wait_exit().code, 0) << term.screen_text();
    const std::string text = term.screen_text();
    EXPECT_NE(text.find("QX.BAT: " + taken.string() + " is not a directory of this user's own"),
              std::string::npos)
        << text;
    const std::size_t at = text.find("TMP=");
    return at == std::string::npos ? std::string()
                                   : text.substr(at + 4, text.find('\n', at) - at - 4);
  };
  const std::string first = start();
  const std::string own = base_of(first);
  EXPECT_EQ(own.rfind(taken.string() + ".", 0), 0u) << own;
  struct stat st {};
  ASSERT_EQ(::stat(own.c_str(), &st), 0) << own;
  EXPECT_EQ(st.st_uid, kUnprivilegedUid);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(base_of(start()), own);  // the same one
  EXPECT_TRUE(fs::is_empty(taken));
}

}  // namespace
}  // namespace qx::e2e
