// The batch hand-off: the "!" lines as a shell script for the launcher, the restart line, and
// exit code 99; a file that cannot be made new, or a failed write, ends the program instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "commands/hand_off.hpp"
#include "console/console.hpp"
#include "core/messages.hpp"
#include "dos/host/table/host_table.hpp"
#include "program_fixture.hpp"
#include "support/child_process.hpp"
#include "support/faulty_dos.hpp"
#include "support/program_end.hpp"
#include "support/screen_text.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

class HandOff : public CommandTest {
 protected:
  HandOff() {
    fx.dir.mkdir("bdrive");
    fx.rebuild({{"QX_DRIVES", "A=" + fx.host("") + ";B=" + fx.host("bdrive")}});
  }
  // Puts pane p on `path` with one entry under its cursor (none when `name` is empty).
  void pane(int p, const char* path, const char* name = "", const char* ext = "") {
    PaneState& s = qx.pane[static_cast<std::size_t>(p)];
    std::strcpy(s.path, path);
    s.entry_count = name[0] != '\0' ? 1 : 0;
    s.cursor = 0;
    FileEntry& e = qx.file_table[static_cast<std::size_t>(p)][0];
    std::strcpy(e.name, name);
    std::strcpy(e.ext, ext);
  }
  std::string hand_off_file() const { return fx.dir.read("tmp/qx_bat.bat"); }
  // The file qx writes in the host directory `dir` (the DOS current directory `dos_dir`): the
  // check of the directory, the shell lines `body`, and the restart with the words `restart`.
  std::string expected_file(const std::string& dir, const std::string& dos_dir,
                            const std::string& body, const std::string& restart) const {
    struct stat st {};
    EXPECT_EQ(stat(dir.c_str(), &st), 0) << dir;
    std::string message = utf8_of(msg::kFmtHandOffElsewhere);
    message.replace(message.find("%s"), 2, dos_dir);
    // A refused check restarts with both panes in TMP, never on the path that led elsewhere.
    const std::string options = restart.substr(0, restart.find("' '", restart.find("'-s")) + 1);
    return "cd '" + dir + "' 2>/dev/null && [ \"$(command -p stat -c %d:%i .)\" = " +
           std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) +
           " ] || { printf '%s\\n' '" + message + "' >&2; cd '" + root() +
           "/tmp' 2>/dev/null; exec QX.BAT " + options + " 'A:\\TMP\\' 'A:\\TMP\\'" +
           "; exit 1; }\n" + body + "exec QX.BAT " + restart + "\n";
  }
  std::string root() const { return fx.dir.path().string(); }
  static std::string sjis(std::string_view utf8) { return sjis_of(utf8); }
};

TEST_F(HandOff, WritesTheExampleAsAShellScriptAndEndsWithNinetyNine) {
  fx.dir.write("DOC/README.TXT", "r");
  fx.dir.write("DOC/notes.txt", "n");
  pane(0, "A:\\DOC\\", "README", ".TXT");
  pane(1, "B:\\", "ARC", ".LZH");
  qx.display.two_pane = true;
  qx.display.date_columns = DateColumns::date;
  qx.sort_mode = SortMode::name;
  qx.user_screen = std::make_unique<ScreenBuffer>();
  set_lines({"!LHA a B:\\ARC A:\\DOC\\*.TXT", "!DIR B:\\", "EXIT0"});
  EXPECT_EQ(run(), 99);
  EXPECT_EQ(hand_off_file(),
            expected_file(root(), "A:\\",
                          "LHA a '" + root() + "/bdrive/ARC' '" + root() + "/DOC/README.TXT' '" +
                              root() + "/DOC/notes.txt'\nDIR '" + root() + "/bdrive/'\n",
                          "'-oU_D_' '-s1' 'A:\\DOC\\README.TXT' 'B:\\ARC.LZH'"));
  struct stat st {};
  ASSERT_EQ(lstat(fx.host("tmp/qx_bat.bat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(qx.last_program_name[0], '\0');  // the line after the "!" lines never ran
}

TEST_F(HandOff, QuotesEveryInsertedSpanAndEveryTranslatedPath) {
  fx.dir.write("$(id)/it's.txt", "x");  // both legal 8.3 names: $(ID) and IT'S.TXT
  pane(0, "A:\\$(ID)\\", "IT'S", ".TXT");
  pane(1, "A:\\");
  const std::string path = "A:\\$(ID)\\IT'S.TXT";
  const std::string host = root() + "/$(id)/it'\\''s.txt";
  struct Case {
    std::string line;
    std::string shell;
  };
  const Case cases[] = {
      {"!CAT " + ins(path), "CAT '" + host + "'"},
      {"!CAT " + path + " | wc -l", "CAT '" + host + "' | wc -l"},  // the user's pipe stays
      {"!echo \"" + ins(path) + "\"", "echo \"" + root() + "/\\$(id)/it's.txt\""},  // in "..."
      {"!echo x" + ins("$(touch P); `id`") + "y", "echo x'$(touch P); `id`'y"},
      {"!echo " + ins("a'b") + " ;; a comment", "echo 'a'\\''b'"},
      {"!echo -x /y " + ins("-z"), "echo -x /y '-z'"},
  };
  for (const Case& c : cases) {
    fs::remove(fx.host("tmp/qx_bat.bat"));
    set_lines({c.line});
    ASSERT_EQ(run(), 99) << c.line;
    EXPECT_EQ(hand_off_file(), expected_file(root(), "A:\\", c.shell + "\n",
                                             "'-o____' '-s1' 'A:\\$(ID)\\IT'\\''S.TXT' 'A:\\'"))
        << c.line;
  }
}

// The written file run by a real shell: whatever the user's quoting around an inserted name, the
// program gets exactly the name's bytes, nothing of it runs, and the restart line gets its words.
TEST_F(HandOff, TheShellTakesEveryInsertedNameAsItsBytesWhateverTheQuotingAroundIt) {
  const std::string evil = "a b;touch PWNED;'x\"$(touch PWNED)`touch PWNED`\\\n#}*";
  fx.dir.write("evil/" + evil, "x");
  fx.dir.write("$(TOUCH PWNED)", "x");  // its alias is matched by the user's A:\$(*.*
  dos::FindRecord r;
  ASSERT_TRUE(qx.dos.find_first("A:\\EVIL\\*.*", 0, r).ok());
  const std::string alias = std::string("A:\\EVIL\\") + r.name;
  const std::string host = root() + "/evil/" + evil;
  program("args", "for a; do printf '[%s]\\n' \"$a\"; done\n");
  program("QX.BAT", "printf 'restart' ; printf ' [%s]' \"$@\"; echo\n");
  pane(0, "A:\\");
  pane(1, "A:\\");
  struct Case {
    std::string line;
    std::string output;
  };
  const Case cases[] = {
      {"!args " + ins(alias), "[" + host + "]\n"},
      {"!args '" + ins(alias) + "'", "[" + host + "]\n"},
      {"!args \"" + ins(alias) + "\"", "[" + host + "]\n"},
      {"!args \"x " + ins(alias) + " y\"", "[x " + host + " y]\n"},
      {"!args 'x " + ins(alias) + "'y", "[x " + host + "y]\n"},
      {"!args '" + ins(alias) + "' \"`printf %s \"$(printf %s " + ins(alias) + ")\"`\"",
       "[" + host + "]\n[" + host + "]\n"},
      {"!args \\" + ins(alias), "[" + host + "]\n"},
      {"!args \"\\" + ins(alias) + "\"", "[" + host + "]\n"},
      {"!args $" + ins("(touch PWNED)"), "[$(touch PWNED)]\n"},
      {"!args \"$" + ins("(touch PWNED)") + "\"", "[$(touch PWNED)]\n"},
      {"!args \"${X:-" + ins(alias) + "}\"", "[" + host + "]\n"},
      {"!args \"$(printf %s " + ins(alias) + ")\"", "[" + host + "]\n"},
      {"!args \"`printf %s " + ins(alias) + "`\"", "[" + host + "]\n"},
      {"!args \"`printf %s '" + ins(alias) + "'`\"", "[" + host + "]\n"},
      {"!args \"`printf %s \\\"" + ins(alias) + "\\\"`\"", "[" + host + "]\n"},
      {"!args one #" + ins(alias), "[one]\n"},
      // A name of the directory the file runs in is given relative to it.
      {"!args A:\\$(*.*", "[./$(TOUCH PWNED)]\n"},
      {"!args \"y A:\\EVIL\\*.* z\"", "[y " + host + " z]\n"},
      {"!args " + ins("%;;x") + " ;; the comment", "[%;;x]\n"},
  };
  for (const Case& c : cases) {
    fs::remove(fx.host("tmp/qx_bat.bat"));
    set_lines({c.line});
    ASSERT_EQ(run(), 99) << c.line;
    const ChildResult sh = run_child({"/usr/bin/env", "PATH=" + fx.host("bin") + ":/usr/bin:/bin",
                                      "sh", fx.host("tmp/qx_bat.bat")});
    EXPECT_EQ(sh.out, c.output + "restart [-o____] [-s1] [A:\\] [A:\\]\n")
        << c.line << "\n"
        << hand_off_file() << sh.err;
    EXPECT_FALSE(fs::exists(fx.host("PWNED"))) << c.line << "\n" << hand_off_file();
  }
}

// $'...' is single quotes with backslash escapes to some shells, a "$" and single quotes to others
// (dash): an inserted name inside means its bytes to both.
TEST_F(HandOff, AnInsertedNameInsideDollarQuotesMeansItsBytesToEveryShell) {
  const std::string name = "x\\';touch PWNED;'\\";
  fx.dir.write(name, "x");
  dos::FindRecord r;
  ASSERT_TRUE(qx.dos.find_first("A:\\X*.*", 0, r).ok());
  const std::string host = "./" + name;  // a name of the directory the file runs in
  program("args", "for a; do printf '[%s]\\n' \"$a\"; done\n");
  program("QX.BAT", "echo restart\n");
  pane(0, "A:\\");
  pane(1, "A:\\");
  const std::string at = std::string("A:\\") + r.name;
  set_lines({"!args $'a" + ins(at) + "b' $'\\" + ins(at) + "'"});
  ASSERT_EQ(run(), 99);
  for (const char* shell : {"/bin/sh", "/bin/bash"}) {
    if (!fs::exists(shell)) continue;
    const ChildResult sh = run_child({"/usr/bin/env", "PATH=" + fx.host("bin") + ":/usr/bin:/bin",
                                      shell, fx.host("tmp/qx_bat.bat")});
    EXPECT_NE(sh.out.find("a" + host + "b]\n"), std::string::npos) << shell << "\n" << sh.out;
    EXPECT_NE(sh.out.find("restart\n"), std::string::npos) << shell << "\n" << hand_off_file();
    EXPECT_FALSE(fs::exists(fx.dir.path() / "PWNED")) << shell << "\n" << hand_off_file();
  }
}

// A quote the user leaves open takes the restart line into it: the shell then runs nothing, and a
// pane's path, whose DOS name may hold "$(...)", never becomes shell syntax.
TEST_F(HandOff, AQuoteTheUserLeftOpenNeverTurnsTheRestartWordsIntoShellSyntax) {
  fx.dir.mkdir("X$(PWN)");  // a legal 8.3 name
  program("PWN", "touch PWNED\n");
  pane(0, "A:\\X$(PWN)\\");
  pane(1, "A:\\");
  for (const char* line : {"!echo 'open", "!echo \"open", "!echo `open", "!echo $(open"}) {
    fs::remove(fx.host("tmp/qx_bat.bat"));
    set_lines({line});
    ASSERT_EQ(run(), 99) << line;
    const ChildResult sh = run_child({"/usr/bin/env", "PATH=" + fx.host("bin") + ":/usr/bin:/bin",
                                      "sh", fx.host("tmp/qx_bat.bat")});
    EXPECT_NE(sh.exit_code, 0) << line;  // a quote without its end
    EXPECT_FALSE(fs::exists(fx.dir.path() / "PWNED")) << line << "\n" << hand_off_file();
  }
}

// The shells the hand-off file is tried in: the system's sh, and dash and bash by name.
const char* const kShells[] = {"/bin/sh", "/bin/dash", "/bin/bash"};

// The file run by real shells in the directory qx changed into: the user's line runs there only
// while it is that same directory; renamed away, swapped for a link or for another directory of
// its name, the file says so, runs none of the user's lines and still restarts qx, in TMP.
TEST_F(HandOff, RunsTheUsersLinesOnlyInTheDirectoryQxWasIn) {
  program("QX.BAT", "echo restart \"$@\"; pwd -P\n");
  struct Case {
    const char* what;
    std::function<void()> change;
    bool runs;
  };
  const Case cases[] = {
      {"the same directory", [] {}, true},
      {"renamed away", [&] { fs::rename(fx.host("work"), fx.host("moved")); }, false},
      {"swapped for a link",
       [&] {
         fs::rename(fx.host("work"), fx.host("moved"));
         fs::create_directory_symlink(fx.host("victim"), fx.host("work"));
       },
       false},
      {"swapped for another directory",
       [&] {
         fs::rename(fx.host("work"), fx.host("moved"));
         fs::create_directory(fx.host("work"));
       },
       false},
  };
  for (const char* shell : kShells) {
    for (const Case& c : cases) {
      const std::string what = std::string(shell) + ", " + c.what;
      for (const char* d : {"work", "moved", "victim"}) fs::remove_all(fx.host(d));
      fs::remove(fx.host("tmp/qx_bat.bat"));
      fx.dir.mkdir("work");
      fx.dir.mkdir("victim");
      fx.dir.write("victim/keep", "k");
      ASSERT_TRUE(qx.dos.change_dir("A:\\WORK").ok()) << what;
      pane(0, "A:\\WORK\\");
      pane(1, "A:\\");
      set_lines({"!touch RAN; rm -f keep"});
      ASSERT_EQ(run(), 99) << what;
      c.change();
      const ChildResult sh = run_child(
          {"/usr/bin/env", "PATH=" + fx.host("bin") + ":/usr/bin:/bin", shell,
           fx.host("tmp/qx_bat.bat")});
      // Refused, qx restarts with both panes in TMP: neither reaches where the swap led.
      const std::string panes = c.runs ? "A:\\WORK\\ A:\\" : "A:\\TMP\\ A:\\TMP\\";
      EXPECT_EQ(sh.out, "restart -o____ -s1 " + panes + "\n" +
                            (c.runs ? fx.host("work") : fx.host("tmp")) + "\n")
          << what << "\n" << sh.err;
      EXPECT_EQ(sh.exit_code, 0) << what;
      EXPECT_TRUE(fs::exists(fx.host("victim/keep"))) << what;
      EXPECT_EQ(fs::exists(fx.host("work/RAN")) || fs::exists(fx.host("moved/RAN")), c.runs)
          << what;
      EXPECT_FALSE(fs::exists(fx.host("RAN")) || fs::exists(fx.host("victim/RAN"))) << what;
      const std::string message = utf8_of(msg::kFmtHandOffElsewhere).substr(0, 10);
      EXPECT_EQ(sh.err.find(message) != std::string::npos, !c.runs) << what << "\n" << sh.err;
      ASSERT_TRUE(qx.dos.change_dir("A:\\").ok());
    }
  }
}

// A current directory that is no host directory (inside a disk image) is no place the shell can
// reach: the file runs none of the user's lines.
TEST_F(HandOff, ACurrentDirectoryOutsideTheHostRunsNothing) {
  program("QX.BAT", "echo restart\n");
  pane(0, "A:\\");
  pane(1, "A:\\");
  set_lines({"!touch RAN"});
  // Started from a directory on no drive: DOS has no current directory to name.
  dos::Dos off = dos::host_dos(dos::HostEnvironment{fx.environment().variables, "/"});
  Qx q(off, con, clock);
  std::strcpy(q.tmp_dir, "A:\\TMP\\");
  q.pane = qx.pane;
  q.file_table = qx.file_table;
  q.com_buf = qx.com_buf;
  const int code = exit_code_of([&q] { static_cast<void>(run_command_lines(q)); });
  ASSERT_EQ(code, 99);
  const ChildResult sh = run_child({"/usr/bin/env", "PATH=" + fx.host("bin") + ":/usr/bin:/bin",
                                    "sh", fx.host("tmp/qx_bat.bat")});
  EXPECT_EQ(sh.out, "restart\n") << hand_off_file();
  EXPECT_FALSE(fs::exists(fx.host("RAN")));
  EXPECT_FALSE(fs::exists(fs::current_path() / "RAN"));
}

// The restart takes the shell's place: however many hand-offs follow, no shell waits behind QX.BAT.
TEST_F(HandOff, TheRestartReplacesTheShell) {
  program("QX.BAT", "echo \"restart $$\"\n");
  pane(0, "A:\\");
  pane(1, "A:\\");
  set_lines({"!echo \"shell $$\""});
  ASSERT_EQ(run(), 99);
  for (const char* shell : kShells) {
    const ChildResult sh = run_child({"/usr/bin/env", "PATH=" + fx.host("bin") + ":/usr/bin:/bin",
                                      shell, fx.host("tmp/qx_bat.bat")});
    const std::size_t cut = sh.out.find('\n');
    ASSERT_NE(cut, std::string::npos) << shell << sh.err;
    const std::string pid = sh.out.substr(6, cut - 6);
    EXPECT_EQ(sh.out, "shell " + pid + "\nrestart " + pid + "\n") << shell;
  }
}

// What the user wrote right after an inserted path stays shell syntax, for names of every length
// of extension (a name and what follows it once fitted 8.3 together and were taken as one path).
TEST_F(HandOff, UserSyntaxRightAfterAnInsertedPathStaysShellSyntax) {
  program("args", "for a; do printf '[%s]\\n' \"$a\"; done\n");
  program("QX.BAT", "echo restart\n");
  pane(0, "A:\\");
  pane(1, "A:\\");
  for (const char* name : {"foo", "foo.c", "foo.cc", "foo.txt"}) {
    fx.dir.write(std::string("sub/") + name, "x");
  }
  const std::string sub = root() + "/sub/";
  for (const char* name : {"FOO", "FOO.C", "FOO.CC", "FOO.TXT"}) {
    std::string host = std::string(name);
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string path = ins(std::string("A:\\SUB\\") + name);
    struct Case {
      std::string line;
      std::string output;
    };
    const Case cases[] = {
        {"!echo `basename " + path + "`", host + "\n"},
        {"!args \"`basename " + path + "`\"", "[" + host + "]\n"},
        {"!args $(echo " + path + ")", "[" + sub + host + "]\n"},
        {"!args $(echo " + ins("\\SUB\\") + ")", "[./sub/]\n"},  // in the directory run in
        {"!test -f " + path + "&& echo yes", "yes\n"},
        {"!args " + path + ";echo next", "[" + sub + host + "]\nnext\n"},
        {"!args " + path + "|wc -l", "1\n"},
        {"!args " + path + ">OUT;cat OUT", "[" + sub + host + "]\n"},
        {"!cd " + ins("A:\\SUB\\") + "&&args " + path, "[" + sub + host + "]\n"},
    };
    for (const Case& c : cases) {
      fs::remove(fx.host("tmp/qx_bat.bat"));
      set_lines({c.line});
      ASSERT_EQ(run(), 99) << c.line;
      for (const char* shell : kShells) {
        const ChildResult sh = run_child({"/usr/bin/env",
                                          "PATH=" + fx.host("bin") + ":/usr/bin:/bin", shell,
                                          fx.host("tmp/qx_bat.bat")});
        EXPECT_EQ(sh.out, c.output + "restart\n")
            << shell << ": " << c.line << "\n" << hand_off_file() << sh.err;
      }
    }
  }
}

// The editor's padding and the blanks the user left at a line's end never reach the file; a
// blank that the expansion inserted stays.
TEST_F(HandOff, BlanksAtTheEndOfALineAreCut) {
  pane(0, "A:\\");
  pane(1, "A:\\");
  set_lines({"!echo a" + std::string(37, ' '), "!echo b \t ", "!echo " + ins("c ") + "  "});
  ASSERT_EQ(run(), 99);
  const std::string file = hand_off_file();
  const std::size_t body = file.find('\n') + 1;
  EXPECT_EQ(file.substr(body, file.rfind("exec") - body), "echo a\necho b\necho 'c '\n");
}

TEST_F(HandOff, RunsTheLinesBeforeCutsEveryCommentAndStopsAtTheFirstOtherLine) {
  pane(0, "A:\\");
  pane(1, "A:\\");
  program("touchit", "touch \"$1\"\n");
  set_lines({"TOUCHIT A:\\BEFORE", "!echo one ;; first", "!echo two;;second", "TOUCHIT A:\\AFTER",
             "!echo three"});
  ASSERT_EQ(run(), 99);
  EXPECT_TRUE(fs::exists(fx.host("BEFORE")));  // the lines before the hand-off ran
  EXPECT_FALSE(fs::exists(fx.host("AFTER")));
  EXPECT_EQ(hand_off_file(),
            expected_file(root(), "A:\\", "echo one\necho two\n", "'-o____' '-s1' 'A:\\' 'A:\\'"));
}

// Only a "!" and a ";;" that the user wrote count: an inserted ";;" stays in its quoted span,
// and a line whose "!" was inserted is not handed off.
TEST_F(HandOff, InsertedBytesMakeNoCommentAndNoHandOffLine) {
  pane(0, "A:\\");
  pane(1, "A:\\");
  set_lines({"!echo " + ins("x;;y") + " z;;cut", ins("!echo two"), "!echo three"});
  ASSERT_EQ(run(), 99);
  EXPECT_EQ(hand_off_file(),
            expected_file(root(), "A:\\", "echo 'x;;y' z\n", "'-o____' '-s1' 'A:\\' 'A:\\'"));
}

TEST_F(HandOff, WritesUtf8AndChangesToTheCurrentDirectory) {
  fx.dir.write("ﾃｽﾄ/日本.txt", "x");
  ASSERT_TRUE(qx.dos.change_dir(sjis("A:\\ﾃｽﾄ").c_str()).ok());
  pane(0, sjis("A:\\ﾃｽﾄ\\").c_str(), sjis("日本").c_str(), ".TXT");
  pane(1, "A:\\");
  qx.sort_mode = SortMode::oldest_first;
  qx.display.size_column = true;
  qx.display.date_columns = DateColumns::date_and_time;
  qx.display.attr_letters = true;
  set_lines({sjis("!echo 漢字 ") + ins(sjis("A:\\ﾃｽﾄ\\日本.TXT"))});
  ASSERT_EQ(run(), 99);
  EXPECT_EQ(hand_off_file(),
            expected_file(root() + "/ﾃｽﾄ", "A:\\ﾃｽﾄ", "echo 漢字 './日本.txt'\n",
                          "'-o_STA' '-s4' 'A:\\ﾃｽﾄ\\日本.TXT' 'A:\\'"));
}

TEST_F(HandOff, RestartOptionsFollowTheDisplayAndSortMode) {
  EXPECT_EQ(restart_options(qx), "-o____ -s1");
  qx.display = {true, DateColumns::date, true, true};  // size, date column D, two panes, attributes
  qx.sort_mode = SortMode::search_order;
  EXPECT_EQ(restart_options(qx), "-oUSDA -s0");
  qx.display.date_columns = DateColumns::date_and_time;
  qx.sort_mode = SortMode::smallest_first;
  EXPECT_EQ(restart_options(qx), "-oUSTA -s6");
}

TEST_F(HandOff, NeverWritesThroughALinkOrOverAnExistingFile) {
  pane(0, "A:\\");
  pane(1, "A:\\");
  fx.dir.write("victim", "keep");
  struct Planted {
    const char* what;
    std::function<void()> plant;
  };
  const Planted planted[] = {
      {"link",
       [&] {
         ASSERT_EQ(symlink(fx.host("victim").c_str(), fx.host("tmp/qx_bat.bat").c_str()), 0);
       }},
      {"dangling link",
       [&] { ASSERT_EQ(symlink(fx.host("none").c_str(), fx.host("tmp/qx_bat.bat").c_str()), 0); }},
      {"file", [&] { fx.dir.write("tmp/qx_bat.bat", "old"); }},
  };
  for (const Planted& p : planted) {
    fs::remove(fx.host("tmp/qx_bat.bat"));
    p.plant();
    set_lines({"!echo hi"});
    EXPECT_EQ(run(), kExitError) << p.what;
    EXPECT_TRUE(screen_contains(con, "QX_BAT.BAT")) << p.what;
    EXPECT_EQ(fx.dir.read("victim"), "keep") << p.what;
    EXPECT_FALSE(fs::exists(fx.host("none"))) << p.what;
  }
  EXPECT_EQ(fx.dir.read("tmp/qx_bat.bat"), "old");
}

TEST_F(HandOff, AFailedWriteEndsWithAWriteErrorAndLeavesNoFile) {
  FaultyDos full(fx.environment());
  full.fail_write = {1, dos::kDiskFull};  // every write, as on a full disk
  Qx q(full, con, clock);
  std::strcpy(q.tmp_dir, "A:\\TMP\\");
  std::strcpy(q.pane[0].path, "A:\\");
  std::strcpy(q.pane[1].path, "A:\\");
  q.com_buf = qx.com_buf;
  set_lines({"!echo hi"});
  q.com_buf = qx.com_buf;
  const int code = exit_code_of([&q] { static_cast<void>(run_command_lines(q)); });
  EXPECT_EQ(code, kExitError);
  EXPECT_FALSE(fs::exists(fx.host("tmp/qx_bat.bat")));
}

}  // namespace
}  // namespace qx::test
