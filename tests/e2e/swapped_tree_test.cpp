// A tree someone else owns, browsed with the shipped keys while its owner swaps what the pane
// shows for links to the user's own files: a shell line, the extractor and the editor reach
// nothing outside what the pane showed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/lzh_writer.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

// How many times an attack is tried against a racing swap.
constexpr int kRounds = 6;

// A session of QX.BAT with the shipped keys in `cwd`; `bin` is first on PATH.
PtyTerminal::Options session(const test::TempDir& dir, const std::string& cwd,
                             const std::string& drives = "") {
  PtyTerminal::Options o;
  o.cwd = (dir.path() / cwd).string();
  o.env = {"QX_DRIVES=" + drives,
           "HOME=" + (dir.path() / "home").string(),
           "XDG_CONFIG_HOME=",
           "TMP=",
           "TMPDIR=" + dir.path().string(),
           "PATH=" + (dir.path() / "bin").string() + ":/usr/bin:/bin",
           "LV=",
           "SHELL=/bin/sh"};
  return o;
}

std::unique_ptr<PtyTerminal> start(const test::TempDir& dir, const std::string& cwd,
                                   const std::string& drives = "") {
  return std::make_unique<PtyTerminal>(std::vector<std::string>{"/bin/sh", bin_path("QX.BAT")},
                                       session(dir, cwd, drives));
}

// The owner of the tree, exchanging two of its names (a directory and a link to the user's
// own) as fast as it can, in a process of its own, until it is stopped; then the directory is
// under its own name again.
class SwapLoop {
 public:
  SwapLoop(fs::path a, fs::path b) : a_(std::move(a)), b_(std::move(b)) {
    pid_ = fork();
    if (pid_ == 0) {
      for (;;) {
        syscall(SYS_renameat2, AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), 2 /* EXCHANGE */);
      }
    }
  }
  ~SwapLoop() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    if (fs::is_symlink(a_)) {
      syscall(SYS_renameat2, AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), 2);
    }
  }

 private:
  fs::path a_, b_;
  pid_t pid_ = -1;
};

// The line editor after "!".
bool line_editor_open(const PtyTerminal& term) {
  return term.cursor_column() == 2 && term.row(term.cursor_row()) == "!";
}

// How many times qx has entered its program screen in this terminal.
int program_screens_entered(const PtyTerminal& term) {
  static constexpr std::string_view kEnter = "\x1b[?1049h";
  int count = 0;
  const std::string& output = term.output();
  for (std::size_t at = output.find(kEnter); at != std::string::npos;
       at = output.find(kEnter, at + 1)) {
    ++count;
  }
  return count;
}

// Types the shell line after SHIFT+1 and waits for qx to come back on a program screen of its
// own, answering the line's "[ Hit RETURN ]" when it ran.
bool hand_off_and_come_back(PtyTerminal& term, const std::string& line) {
  const int before = program_screens_entered(term);
  term.send(line + "\r");
  bool answered = false;
  return term.wait_until([&] {
    if (!answered && term.screen_text().find("[ Hit RETURN ]") != std::string::npos) {
      term.send("\r");
      answered = true;
    }
    return program_screens_entered(term) > before && term.alternate_screen() &&
           term.screen_text().find("End of dir") != std::string::npos;
  });
}

// The tree: home/shared/drop, the owner's directory with ATT.TXT in it, and beside it a link
// to the user's own directory (victim) under the name the swaps give it.
void make_tree(test::TempDir& dir) {
  dir.write("home/shared/drop/ATT.TXT", "the owner's\n");
  dir.write("victim/KEEP.TXT", "the user's own\n");
  fs::create_directory_symlink(dir.path() / "victim", dir.path() / "home/shared/link");
}

// A shell line typed after SHIFT+1 runs where the pane's directory was checked, never in the
// link a swap puts under its name after the check.
TEST(SwappedTree, AShellLineRunsOnlyInTheDirectoryThePaneShowed) {
  test::TempDir dir;
  make_tree(dir);
  for (int round = 0; round < kRounds; ++round) {
    std::unique_ptr<PtyTerminal> term = start(dir, "home/shared/drop");
    ASSERT_TRUE(term->wait_for_text("ATT     .TXT")) << term->screen_text();
    {
      SwapLoop swaps(dir.path() / "home/shared/drop", dir.path() / "home/shared/link");
      term->send("!");
      ASSERT_TRUE(term->wait_until([&] { return line_editor_open(*term); })) << term->screen_text();
      ASSERT_TRUE(hand_off_and_come_back(*term, "touch PWNED")) << term->screen_text();
    }
    EXPECT_FALSE(fs::exists(dir.path() / "victim/PWNED")) << "round " << round;
    EXPECT_FALSE(fs::exists(dir.path() / "home/PWNED")) << "round " << round;
    test::quit_normally(*term);
  }
}

// A drive's root whose own path its owner renames, with a link in its place, before SHIFT+1:
// the root held since the start is what the check compares, so the line runs nowhere.
TEST(SwappedTree, ARenamedDriveRootTakesNoShellLineElsewhere) {
  test::TempDir dir;
  dir.write("att/t/SUB/ATT.TXT", "the owner's\n");
  dir.write("victim/KEEP.TXT", "the user's own\n");
  dir.mkdir("home");
  const std::string drives =
      "A=" + (dir.path() / "home").string() + ";B=" + (dir.path() / "att/t/SUB").string() + ";Z=/";
  std::unique_ptr<PtyTerminal> term = start(dir, "att/t/SUB", drives);
  ASSERT_TRUE(term->wait_for_text("ATT     .TXT")) << term->screen_text();
  fs::rename(dir.path() / "att/t/SUB", dir.path() / "att/t/OLD");
  fs::create_directory_symlink(dir.path() / "victim", dir.path() / "att/t/SUB");
  term->send("!");
  ASSERT_TRUE(term->wait_until([&] { return line_editor_open(*term); })) << term->screen_text();
  ASSERT_TRUE(hand_off_and_come_back(*term, "touch PWNED")) << term->screen_text();
  EXPECT_FALSE(fs::exists(dir.path() / "victim/PWNED"));
  EXPECT_FALSE(fs::exists(dir.path() / "home/PWNED"));
  EXPECT_FALSE(fs::exists(dir.path() / "att/t/OLD/PWNED"));  // refused: it runs nowhere
  // Both panes came back in TMP, neither on the link.
  EXPECT_EQ(term->screen_text().find("KEEP"), std::string::npos) << term->screen_text();
  test::quit_normally(*term);
}

// GRPH+X unpacks the archive into the directory the pane showed, whatever its name leads to
// while the extractor runs.
TEST(SwappedTree, AnArchiveUnpacksOnlyIntoTheDirectoryThePaneShowed) {
  test::TempDir dir;
  make_tree(dir);
  dir.write("home/shared/drop/ARC.LZH",
            test::lzh_archive(test::LzhMember{"PWNED.TXT", std::string(20000, 'p'), 0},
                              test::LzhMember{"SECOND.TXT", std::string(20000, 's'), 1}));
  for (int round = 0; round < kRounds; ++round) {
    for (const char* name : {"PWNED.TXT", "SECOND.TXT"})
      fs::remove(dir.path() / "home/shared/drop" / name);
    std::unique_ptr<PtyTerminal> term = start(dir, "home/shared/drop");
    ASSERT_TRUE(term->wait_for_text("ATT     .TXT")) << term->screen_text();
    ASSERT_TRUE(term->wait_for_text("ARC     .LZH")) << term->screen_text();  // the cursor's
    {
      SwapLoop swaps(dir.path() / "home/shared/drop", dir.path() / "home/shared/link");
      term->send("\x1bx");
      // The pane read again lists what was unpacked into it.
      EXPECT_TRUE(term->wait_for_text("SECOND  .TXT")) << term->screen_text();
    }
    EXPECT_FALSE(fs::exists(dir.path() / "victim/PWNED.TXT")) << "round " << round;
    EXPECT_FALSE(fs::exists(dir.path() / "victim/SECOND.TXT")) << "round " << round;
    EXPECT_TRUE(fs::exists(dir.path() / "home/shared/drop/SECOND.TXT")) << "round " << round;
    test::quit_normally(*term);
  }
}

// The editor (E) has a private copy of the file; the owner swaps the file for a link to the
// user's own while it runs: the user's file stays as it was, and the typed text stays in the
// copy, whose path qx names.
TEST(SwappedTree, AnEditedFileSwappedForALinkLeavesTheUsersFileAndKeepsTheCopy) {
  test::TempDir dir;
  make_tree(dir);
  const fs::path drop = dir.path() / "home/shared/drop";
  const fs::path secret = dir.path() / "victim/KEEP.TXT";
  dir.write("bin/VIM",
            "#!/bin/sh\nfor a; do file=$a; done\n"
            "mv '" +
                (drop / "ATT.TXT").string() + "' '" + (drop / "OLD").string() + "'\nln -s '" +
                secret.string() + "' '" + (drop / "ATT.TXT").string() +
                "'\nprintf 'typed\\n' > \"$file\"\necho \"$file\" > '" +
                (dir.path() / "edited").string() + "'\n");
  fs::permissions(dir.path() / "bin/VIM", fs::perms::owner_all);
  std::unique_ptr<PtyTerminal> term = start(dir, "home/shared/drop");
  ASSERT_TRUE(term->wait_for_text("ATT     .TXT")) << term->screen_text();
  term->send("e");
  // Named in the message area of the program screen, once it is back.
  ASSERT_TRUE(term->wait_for_text("書き戻せないので残しました")) << term->screen_text();
  EXPECT_EQ(dir.read("victim/KEEP.TXT"), "the user's own\n");
  EXPECT_EQ(dir.read("home/shared/drop/OLD"), "the owner's\n");
  std::string copy = dir.read("edited");
  copy.pop_back();
  ASSERT_TRUE(copy.starts_with(dir.path().string())) << copy;
  EXPECT_EQ(dir.read(fs::relative(copy, dir.path()).string()), "typed\n");
  std::string shown = term->screen_text();
  std::erase(shown, '\n');  // the path goes on in the next row
  EXPECT_NE(shown.find(copy), std::string::npos) << term->screen_text();
  test::quit_normally(*term);
}

// A modeline in the file does not run, though the user's vimrc turns modelines on.
TEST(SwappedTree, TheEditKeyRunsNoModelineOfTheFile) {
  if (!fs::exists("/usr/bin/vim")) GTEST_SKIP() << "no vim on this system";
  test::TempDir dir;
  dir.write("home/.vimrc", "set modeline\n");
  dir.write("home/tree/NOTES.TXT", "text\n# vim: set textwidth=33 :\n");
  dir.mkdir("bin");
  std::unique_ptr<PtyTerminal> term = start(dir, "home/tree");
  ASSERT_TRUE(term->wait_for_text("NOTES   .TXT")) << term->screen_text();
  term->send("e");
  // The editor's screen, the file's name in its last row.
  ASSERT_TRUE(term->wait_for_text("NOTES.TXT\"")) << term->screen_text();
  const std::string out = (dir.path() / "tw").string();
  term->send(":call writefile([&l:textwidth . ' ' . &modeline], '" + out + "')\r:q!\r");
  ASSERT_TRUE(term->wait_for_text("End of dir")) << term->screen_text();
  EXPECT_EQ(dir.read("tw"), "0 0\n");
  EXPECT_EQ(dir.read("home/tree/NOTES.TXT"), "text\n# vim: set textwidth=33 :\n");
  test::quit_normally(*term);
}

// A row of the user's that changes the DOS current directory first: the program starts there
// and gets the full path of the pane's file.
TEST(SwappedTree, AUserRowThatChangesDirectoryFirstGivesFullPaths) {
  test::TempDir dir;
  dir.write("home/tree/NOTES.TXT", "n\n");
  dir.write("home/bin/TOOL", "#!/bin/sh\n{ pwd -P; printf '%s\\n' \"$@\"; } > '" +
                                 (dir.path() / "out").string() + "'\n");
  fs::permissions(dir.path() / "home/bin/TOOL", fs::perms::owner_all);
  dir.write("config/qx/QX.KEY",
            "T\t*\tcd A:\\BIN\r\n\t\tA:\\BIN\\TOOL $C\r\n"
            "Q\t*\tqu\r\n");
  dir.mkdir("bin");
  PtyTerminal::Options o = session(dir, "home/tree");
  o.env.push_back("XDG_CONFIG_HOME=" + (dir.path() / "config").string());
  PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, o);
  ASSERT_TRUE(term.wait_for_text("NOTES   .TXT")) << term.screen_text();
  term.send("t");
  ASSERT_TRUE(term.wait_until(
      [&] { return fs::exists(dir.path() / "out") && dir.read("out").size() > 0; }));
  ASSERT_TRUE(term.wait_until([&] { return term.alternate_screen(); }));
  EXPECT_EQ(dir.read("out"), (dir.path() / "home/bin").string() + "\n" +
                                 (dir.path() / "home/tree/NOTES.TXT").string() + "\n");
  test::quit_normally(term);
}

// qx ended while a viewer has a file of an image drive: by SIGTERM, the copy made for it goes
// with qx; by SIGKILL, which nothing catches, the next start removes it.
TEST(SwappedTree, ACopyForAViewerIsGoneAfterTheNextStartThoughQxWasKilled) {
  test::TempDir dir;
  dir.mkdir("home");
  dir.write("README.TXT", "read me\n");
  const std::string image = (dir.path() / "floppy.img").string();
  const std::string make = "PATH=$PATH:/usr/sbin:/sbin mkfs.fat -C -F 12 '" + image +
                           "' 1440 >/dev/null && mcopy -i '" + image + "' '" +
                           (dir.path() / "README.TXT").string() + "' ::README.TXT";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no mkfs.fat or mcopy";
  dir.write("bin/QXVIEW", "#!/bin/sh\necho $PPID $$ > '" + (dir.path() / "viewing").string() +
                              "'\nexec sleep 60\n");
  fs::permissions(dir.path() / "bin/QXVIEW", fs::perms::owner_all);
  const std::string drives = "A=" + (dir.path() / "home").string() + ";F=" + image + ";Z=/";
  auto copies_left = [&] {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
      if (e.path().filename().string().starts_with("qx-copies-")) ++n;
    }
    return n;
  };
  for (const int sig : {SIGTERM, SIGKILL}) {
    fs::remove(dir.path() / "viewing");
    PtyTerminal::Options o = session(dir, "home", drives);
    PtyTerminal term({"/bin/sh", bin_path("QX.BAT"), "F:\\"}, o);
    ASSERT_TRUE(term.wait_for_text("README  .TXT")) << term.screen_text();
    term.send("v");
    ASSERT_TRUE(term.wait_until([&] {
      return fs::exists(dir.path() / "viewing") &&
             dir.read("viewing").find('\n') != std::string::npos;
    }));
    EXPECT_EQ(copies_left(), 1);
    const std::string pids = dir.read("viewing");
    const pid_t qx = std::stoi(pids);
    const pid_t viewer = std::stoi(pids.substr(pids.find(' ') + 1));
    ASSERT_EQ(kill(qx, sig), 0);
    term.wait_exit();
    kill(viewer, SIGKILL);
    if (sig == SIGTERM) {
      EXPECT_EQ(copies_left(), 0) << "gone with qx";
    }
  }
  PtyTerminal again({"/bin/sh", bin_path("QX.BAT")}, session(dir, "home", drives));
  ASSERT_TRUE(again.wait_for_text("End of dir")) << again.screen_text();
  EXPECT_EQ(copies_left(), 0);
  test::quit_normally(again);
}

}  // namespace
}  // namespace qx::e2e
