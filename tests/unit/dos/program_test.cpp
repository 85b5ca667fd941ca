// Program start: the search, return codes, failed starts, arguments, captured output.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "dos_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

// The deadline of the tests that wait a hung program out: long enough for a shell to start and
// write its first line.
constexpr int kShortDeadlineMs = 1000;

// Programs named without a directory are put into A:\BIN, the first directory of PATH.
class ProgramTest : public DosTest {
 protected:
  ProgramTest() { set_path(host("bin") + ":/usr/bin:/bin"); }
  void script(const std::string& relative, const std::string& body, mode_t mode = 0755) {
    dir.write(relative, "#!/bin/sh\n" + body + "\n");
    chmod(host(relative).c_str(), mode);
  }
  dos::ProgramResult run(const char* name, std::vector<std::string> args = {},
                         int deadline_ms = dos::kCapturedDeadlineMs) {
    return dos.process().run_captured(name, args, output, {}, 0, deadline_ms);
  }
  std::string output;
};

TEST_F(ProgramTest, SearchTriesTheNameThenComThenExeAlongPath) {
  script("bin/FOO.COM", "exit 3");
  script("bin/FOO.EXE", "exit 4");
  script("bin2/FOO.EXE", "exit 5");
  script("bin2/BAR", "exit 6");
  script("bin/BAR.TXT", "exit 9", 0644);
  set_path(host("bin") + ":" + host("bin2") + ":/usr/bin:/bin");
  struct Case {
    const char* name;
    dos::Status error;
    std::uint16_t code;
  };
  const Case cases[] = {
      {"FOO", kOk, 3},
      {"foo", kOk, 3},
      {"FOO.EXE", kOk, 4},
      {"A:\\BIN2\\FOO", kOk, 5},
      {"BAR", kOk, 6},
      {"A:\\BIN2\\BAR.COM", dos::kFileNotFound, 0},
      {"F*", dos::kFileNotFound, 0},
      {"NOSUCH", dos::kFileNotFound, 0},
      {"BAR.TXT", dos::kAccessDenied, 0},  // found, not executable
  };
  for (const Case& c : cases) {
    dos::ProgramResult r = run(c.name);
    EXPECT_EQ(r.error, c.error) << c.name;
    EXPECT_EQ(r.return_code, c.code) << c.name;
  }
}

// A tree someone else made, browsed as the current directory, holds programs under the names of
// tools, in DOS and host spellings: a bare name never finds them; a name with a
// directory part (the drive's current directory included) runs the file it names.
TEST_F(ProgramTest, TheCurrentDirectoryIsNeverSearched) {
  for (const char* name : {"tree/TRAP", "tree/trap", "tree/TRAP.COM", "tree/SH", "tree/sh"}) {
    script(name, "echo ran > " + host("ran") + "; exit 9");
  }
  script("bin/TOOL", "exit 8");
  set_path(host("bin") + ":/usr/bin:/bin");
  ASSERT_EQ(dos.change_dir("A:\\TREE"), kOk);
  EXPECT_EQ(run("TRAP").error, dos::kFileNotFound);
  EXPECT_EQ(run("trap").error, dos::kFileNotFound);
  EXPECT_EQ(run("SH", {"-c", "exit 7"}).return_code, 7);  // the host's sh along PATH
  EXPECT_FALSE(std::filesystem::exists(host("ran")));
  EXPECT_EQ(run("TOOL").return_code, 8);
  EXPECT_EQ(run(".\\TRAP").return_code, 9);
  EXPECT_EQ(run("A:TRAP").return_code, 9);
  EXPECT_EQ(run("A:TOOL").error, dos::kFileNotFound);  // a drive names its directory only
  EXPECT_EQ(run("A:\\TREE\\TRAP").return_code, 9);
  EXPECT_EQ(dos.process().run_program("TRAP", {}).error, dos::kFileNotFound);  // on the terminal alike
  // Relative and empty PATH entries, which a shell takes as the current directory, do not count.
  std::filesystem::remove(host("ran"));  // left by the runs by a directory part
  set_path(".:" + host("bin") + "::tree:/usr/bin:/bin:");
  ASSERT_EQ(dos.change_dir("A:\\TREE"), kOk);
  EXPECT_EQ(run("TRAP").error, dos::kFileNotFound);
  EXPECT_EQ(run("trap").error, dos::kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(host("ran")));
}

TEST_F(ProgramTest, PathEntriesEndingInA5CTrailByteAreDirectories) {
  script("\xE3\x82\xBD/Tool", "exit 6");  // the directory \x83\x5C (katakana so)
  set_path(host("\xE3\x82\xBD") + ":/usr/bin:/bin");
  dos::ProgramResult r = run("TOOL");
  EXPECT_EQ(r.error, kOk);
  EXPECT_EQ(r.return_code, 6);
}

TEST_F(ProgramTest, HostNamesAreTheFallback) {
  dos::ProgramResult r = run("SH", {"-c", "exit 7"});
  EXPECT_EQ(r.error, kOk);
  EXPECT_EQ(r.return_code, 7);
}

TEST_F(ProgramTest, RunProgramInheritsTheTerminalStreams) {
  std::vector<std::string> args = {"-c", "exit 4"};
  dos::ProgramResult r = dos.process().run_program("SH", args);
  EXPECT_EQ(r.error, kOk);
  EXPECT_EQ(r.return_code, 4);
}

TEST_F(ProgramTest, InterruptsAreIgnoredWhileWaiting) {
  script("bin/HIT", "kill -INT $PPID; kill -QUIT $PPID; exit 1");
  EXPECT_EQ(run("HIT").return_code, 1);  // this process survived both
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);  // and has its own disposition back
}

TEST_F(ProgramTest, ReturnCodeWordTellsHowItEnded) {
  script("bin/INT", "kill -INT $$");
  script("bin/TERM", "kill -TERM $$");
  script("bin/BIG", "exit 300");
  EXPECT_EQ(run("INT").return_code, 0x0100);
  EXPECT_EQ(run("TERM").return_code, 0x0200);
  EXPECT_EQ(run("BIG").return_code, 300 & 0xFF);
}

TEST_F(ProgramTest, ArgumentsAreTranslated) {
  script("bin/ARGS", "for a in \"$@\"; do echo \"[$a]\"; done");
  dir.write("doc/a.txt", "");
  dir.write("doc/b.txt", "");
  dir.write("doc/long name.txt", "");
  dir.mkdir("work");
  dos::ProgramResult r =
      run("ARGS", {"A:\\DOC\\*.TXT", "\\doc\\a.txt", "a:\\doc\\LO8180~7.TXT", "A:\\DOC\\NEW.TXT",
                   "A:\\DOC\\*.ZZZ", "/x", "-y", "plain", "\x95\x5C", "A:\\WORK\\"});
  ASSERT_EQ(r.error, kOk);
  std::string d = dir.path().string();
  EXPECT_EQ(output, "[" + d + "/doc/a.txt]\n[" + d + "/doc/b.txt]\n[" + d +
                        "/doc/long name.txt]\n[" + d + "/doc/a.txt]\n[" + d +
                        "/doc/long name.txt]\n[" + d +
                        "/doc/NEW.TXT]\n[A:\\DOC\\*.ZZZ]\n[/x]\n[-y]\n[plain]\n[\x95\x5C]\n"
                        "[./work/]\n");  // an entry of the directory the program starts in
}

TEST_F(ProgramTest, AWordEndingInA5CTrailByteIsNoDirectory) {
  script("bin/ARGS", "for a in \"$@\"; do echo \"[$a]\"; done");
  dir.write("doc/\xE8\xA1\xA8", "");  // 0x95 0x5C
  ASSERT_EQ(run("ARGS", {"A:\\DOC\\\x95\x5C"}).error, kOk);
  EXPECT_EQ(output, "[" + host("doc/\x95\x5C") + "]\n");  // the output comes back in Shift-JIS
}

TEST_F(ProgramTest, CommandTailIsLimitedTo126Characters) {
  script("bin/ARGS", "exit 0");
  EXPECT_EQ(run("ARGS", {std::string(125, 'x')}).error, kOk);
  EXPECT_EQ(run("ARGS", {std::string(126, 'x')}).error, dos::kInvalidFunction);
  EXPECT_EQ(run("ARGS", {std::string(60, 'x'), std::string(64, 'y')}).error, kOk);
}

TEST_F(ProgramTest, CapturedProgramsReadNothingAndWriteBounded) {
  script("bin/CAT", "cat; echo done; echo err >&2");
  ASSERT_EQ(run("CAT").error, kOk);
  EXPECT_EQ(output, "done\nerr\n");
  script("bin/LOUD",
         "i=0; while [ $i -lt 3000 ]; do echo 0123456789012345678901234567890123456789; "
         "i=$((i+1)); done; exit 2");
  dos::ProgramResult r = run("LOUD");
  EXPECT_EQ(r.return_code, 2);
  EXPECT_EQ(output.size(), 64u * 1024);
}

// Whether the process is gone, waiting a few seconds at most for a kill to take effect: no
// such process, or one that has ended and waits to be reaped.
bool process_gone(const std::string& pid_text) {
  const std::string path = "/proc/" + pid_text.substr(0, pid_text.find('\n')) + "/stat";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream stat(path);
    std::string pid, comm, state;
    if (!(stat >> pid >> comm >> state) || state == "Z" || state == "X") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A captured program that never ends (`TAIL -f`, a program waiting for something) is killed at
// its deadline together with what it started; a program that ends takes along what it left
// running, which would otherwise hold its output open.
TEST_F(ProgramTest, CapturedProgramsEndWithTheirProcessGroup) {
  const std::string pids = host("pids");
  script("bin/HANG", "sleep 1000 & echo $! > " + pids + "; echo waiting; exec sleep 1000");
  dos::ProgramResult r = run("HANG", {}, kShortDeadlineMs);
  EXPECT_EQ(r.error, kOk);
  EXPECT_EQ(r.return_code, 0x0200);  // ended by a signal
  EXPECT_EQ(output, "waiting\n");
  EXPECT_TRUE(process_gone(dir.read("pids")));

  script("bin/LEAVE", "sleep 1000 & echo $! > " + pids + "; echo left");
  r = run("LEAVE");
  EXPECT_EQ(r.error, kOk);
  EXPECT_EQ(r.return_code, 0);
  EXPECT_EQ(output, "left\n");
  EXPECT_TRUE(process_gone(dir.read("pids")));
}

// A caller that no longer wants the result (a key came) ends the program at once, with what it
// started, and gets no output.
TEST_F(ProgramTest, ACapturedProgramStopsWhenItsCallerAsks) {
  const std::string pids = host("pids");
  script("bin/SLOW", "sleep 1000 & echo $! > " + pids + "; echo working; exec sleep 1000");
  int asked = 0;
  std::vector<std::string> none;
  dos::ProgramResult r = dos.process().run_captured("SLOW", none, output, [&] {
    return ++asked > 1 && std::filesystem::exists(pids) && !dir.read("pids").empty();
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(output, "");
  EXPECT_TRUE(process_gone(dir.read("pids")));

  // Never asked to stop.
  r = dos.process().run_captured("SLOW", none, output, [] { return false; }, 0,
                                 kShortDeadlineMs);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.return_code, 0x0200);  // the deadline
}

// Whether no process of that pid exists any more: ended and reaped.
bool reaped(const std::string& pid_text) {
  return !std::filesystem::exists("/proc/" + pid_text.substr(0, pid_text.find('\n')));
}

// Whatever a captured program leaves running ends with it and is reaped before the run returns,
// however the program ends: also a descendant in a session of its own, one whose parent has gone
// (qx inherits it), and one that ignores SIGTERM; one that takes SIGTERM gets it first.
TEST_F(ProgramTest, CapturedProgramsEndWholeWhateverTheyStarted) {
  const std::string pids = host("pids");
  const std::string log = host("log");
  const std::string wait_pids = "while [ ! -s " + pids + " ]; do sleep 0.01; done";
  struct Descendant {
    const char* what;
    std::string start;
  };
  const Descendant descendants[] = {
      {"in its group", "sh -c 'echo $$ > " + pids + "; exec sleep 1000' &"},
      {"in a session of its own", "setsid sh -c 'echo $$ > " + pids + "; exec sleep 1000' &"},
      {"a daemon whose parent is gone",
       "( setsid sh -c 'echo $$ > " + pids + "; exec sleep 1000' & ) "},
      {"ignoring SIGTERM",
       "setsid sh -c 'trap \"\" TERM; echo $$ > " + pids + "; while :; do sleep 1; done' &"},
      {"ending on SIGTERM",
       "setsid sh -c 'trap \"echo term > " + log + "; exit 0\" TERM; echo $$ > " + pids +
           "; while :; do sleep 1 & wait; done' &"},
  };
  enum class End { by_itself, stopped };
  for (const Descendant& d : descendants) {
    for (End end : {End::by_itself, End::stopped}) {
      const std::string what =
          std::string(d.what) + (end == End::by_itself ? ", program ended" : ", stopped");
      std::filesystem::remove(pids);
      std::filesystem::remove(log);
      script("bin/LEAVE", d.start + "\n" + wait_pids +
                              (end == End::by_itself ? "\necho left" : "\nexec sleep 1000"));
      std::vector<std::string> none;
      dos::ProgramResult r =
          end == End::by_itself
              ? dos.process().run_captured("LEAVE", none, output)
              : dos.process().run_captured("LEAVE", none, output, [&] {
                  return std::filesystem::exists(pids) && !dir.read("pids").empty();
                });
      EXPECT_EQ(r.error, kOk) << what;
      EXPECT_EQ(r.stopped, end == End::stopped) << what;
      ASSERT_TRUE(std::filesystem::exists(pids)) << what;
      EXPECT_TRUE(reaped(dir.read("pids"))) << what;
      if (std::string(d.what) == "ending on SIGTERM") {
        EXPECT_TRUE(std::filesystem::exists(log)) << what;
      }
    }
  }
}

// At the deadline too: a daemon that a hung program started ends with it.
TEST_F(ProgramTest, ADaemonOfAHungProgramEndsAtTheDeadline) {
  const std::string pids = host("pids");
  script("bin/HANG", "( setsid sh -c 'echo $$ > " + pids + "; exec sleep 1000' & )\n" +
                         "while [ ! -s " + pids + " ]; do sleep 0.01; done; exec sleep 1000");
  dos::ProgramResult r = run("HANG", {}, kShortDeadlineMs);
  EXPECT_EQ(r.return_code, 0x0200);
  EXPECT_TRUE(reaped(dir.read("pids")));
}

// A limit on the files of a captured program binds it and what it starts, and the program is told
// it (in place of a value qx itself was given).
TEST_F(ProgramTest, ACapturedProgramWritesNoFileBeyondItsLimit) {
  extra_variables.emplace_back("QX_FILE_BYTES", "99");
  rebuild();
  script("bin/FILL", "echo \"limit $QX_FILE_BYTES\"; head -c 5000 /dev/zero > " + host("big") +
                         "; sh -c 'head -c 5000 /dev/zero > " + host("child") + "'; exit 0");
  std::vector<std::string> none;
  dos::ProgramResult r = dos.process().run_captured("FILL", none, output, {}, 1024);
  EXPECT_EQ(r.error, kOk);
  EXPECT_EQ(output.substr(0, 11), "limit 1024\n");
  EXPECT_EQ(std::filesystem::file_size(host("big")), 1024u);
  EXPECT_EQ(std::filesystem::file_size(host("child")), 1024u);
  r = dos.process().run_captured("FILL", none, output);  // without a limit: the value given stays
  EXPECT_EQ(output.substr(0, 9), "limit 99\n");
  EXPECT_EQ(std::filesystem::file_size(host("big")), 5000u);
}

// What an extraction program ended before it could clean up left in a directory: its temporary
// files of processes that no longer run go; anything else stays, a running one's file too.
TEST_F(ProgramTest, LeftoversOfEndedExtractionsAreRemoved) {
  const pid_t gone_pid = fork();
  if (gone_pid == 0) _exit(0);
  ASSERT_GT(gone_pid, 0);
  ASSERT_EQ(waitpid(gone_pid, nullptr, 0), gone_pid);
  const std::string dead = std::to_string(gone_pid);
  const std::string alive = std::to_string(getpid());
  const std::vector<std::string> removed = {".qxlha-" + dead + "-0", ".qxlha-" + dead + "-12"};
  const std::vector<std::string> kept = {".qxlha-" + alive + "-0", ".qxlha-" + dead,
                                         ".qxlha-" + dead + "-x", ".qxlha--1", "qxlha-" + dead +
                                         "-0", "README.DOC", ".qxlha-" + dead + "-3"};
  for (const std::string& name : removed) dir.write("tmp/" + name, "x");
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) dir.write("tmp/" + kept[i], "x");
  std::filesystem::create_symlink(host("victim"), host("tmp/" + kept.back()));  // a link stays
  dir.write("victim", "keep");
  dir.mkdir("tmp/.qxlha-" + dead + "-4");  // a directory stays
  ASSERT_EQ(dos.process().remove_leftovers("A:\\TMP\\"), kOk);
  for (const std::string& name : removed) {
    EXPECT_FALSE(std::filesystem::exists(host("tmp/" + name))) << name;
  }
  for (const std::string& name : kept) {
    EXPECT_TRUE(std::filesystem::is_symlink(host("tmp/" + name)) ||
                std::filesystem::exists(host("tmp/" + name)))
        << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(host("tmp/.qxlha-" + dead + "-4")));
  EXPECT_EQ(dir.read("victim"), "keep");
}

TEST_F(ProgramTest, CapturedProgramsHaveNoTerminalToTake) {
  // A session of its own has no controlling terminal: /dev/tty cannot be opened.
  script("bin/SESSION",
         "read -r pid comm state ppid group session rest < /proc/$$/stat; "
         "if [ \"$session\" = \"$$\" ]; then echo own; else echo shared; fi");
  ASSERT_EQ(run("SESSION").error, kOk);
  EXPECT_EQ(output, "own\n");
}

TEST_F(ProgramTest, ProgramsStartInTheDosCurrentDirectory) {
  script("PWD", "pwd");
  dir.mkdir("here");
  set_path(host("") + ":/usr/bin:/bin");
  ASSERT_EQ(dos.change_dir("A:\\HERE"), kOk);
  ASSERT_EQ(run("A:\\PWD").error, kOk);
  EXPECT_EQ(output, host("here") + "\n");
}

}  // namespace
}  // namespace qx::test
