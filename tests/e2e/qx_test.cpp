// The real qx in a pseudo-terminal: it starts on its own screen, quits on CTRL+Q, reports a
// fatal error on the normal screen with exit code 1, and idles without using the processor.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/harness/drive_env.hpp"
#include "e2e/harness/pty_terminal.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

class Qx : public ::testing::Test {
 protected:
  Qx() {
    dir.mkdir("tmp");
    dir.write("conf/QX.KEY", "; nothing bound\r\n");
    dir.write("conf/QX.EXT", "*LHA e\r\n");
    dir.write("README.TXT", "A readme\r\n");
    dir.mkdir("DOC");
  }
  PtyTerminal::Options options() const {
    PtyTerminal::Options o;
    o.cwd = dir.path().string();
    o.env = drive_environment(dir.path(), {dir.path().string() + "/conf"});
    return o;
  }
  test::TempDir dir;
};

TEST_F(Qx, DrawsItsScreenAndQuitsOnCtrlQ) {
  PtyTerminal term({bin_path("qx")}, options());
  ASSERT_TRUE(term.wait_for_text("README  .TXT"));
  EXPECT_TRUE(term.alternate_screen());
  EXPECT_EQ(term.row(1).rfind("qx ", 0), 0u) << term.row(1);
  EXPECT_EQ(term.row(3).substr(0, 6), "A:\\*.*");
  ASSERT_TRUE(term.wait_for_text("A readme"));  // extracted while idle
  term.send("\x11");                            // CTRL+Q
  ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_FALSE(term.alternate_screen());
  EXPECT_TRUE(term.screen_text().find("qx を終了しました。") != std::string::npos);
}

// Keys typed while qx starts, before and around the terminal's answer to its query, are read in
// order: the quit key's command and its confirmation end qx.
TEST_F(Qx, KeysTypedBeforeTheFirstScreenAreNotLost) {
  dir.write("conf/QX.KEY", ":\r\n\r\n\r\nQ\t*\tok\r\n\t\tqu\r\n");
  PtyTerminal term({bin_path("qx")}, options());
  term.send("qy");
  ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited) << term.screen_text();
  EXPECT_EQ(status.code, 0);
}

TEST_F(Qx, FatalErrorStaysOnTheNormalScreenWithExitCodeOne) {
  // An empty TMP still counts as set: the shell takes it away.
  dir.write("run.sh", "unset TMP; exec \"$@\"\n");
  PtyTerminal term({"/bin/sh", (dir.path() / "run.sh").string(), bin_path("qx")}, options());
  ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  EXPECT_FALSE(term.alternate_screen());
  EXPECT_NE(term.screen_text().find("エラー :ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘを環境変数 TMP に設定してください"),
            std::string::npos)
      << term.screen_text();
}

// The answer to qx's terminal query never reaches the program after it: after a fatal error
// at once (TMP unset, a bad drive table) as after a normal end, the next reader of the
// terminal finds nothing. The reader takes what has come within 0.3 s of qx's end.
TEST_F(Qx, TheAnswerToItsQueryNeverReachesTheNextProgram) {
  dir.write("run.sh",
            "\"$@\"; stty -icanon -echo min 0 time 3; od -An -c > \"$LEFT\"; echo read\n");
  struct Case {
    const char* name;
    std::vector<std::string> env;
    const char* keys;
  };
  const Case cases[] = {
      {"TMP unset", {"TMP"}, ""},
      {"bad drive table", {"QX_DRIVES=A=relative/dir"}, ""},
      {"quit key", {}, "\x11"},
  };
  for (const Case& c : cases) {
    PtyTerminal::Options o = options();
    o.env.push_back("LEFT=" + (dir.path() / "left").string());
    std::vector<std::string> argv = {"/bin/sh", (dir.path() / "run.sh").string()};
    for (const std::string& e : c.env) {
      if (e.find('=') == std::string::npos) {
        argv.insert(argv.end(), {"/usr/bin/env", "-u", e});
      } else {
        o.env.push_back(e);
      }
    }
    argv.push_back(bin_path("qx"));
    PtyTerminal term(argv, o);
    if (c.keys[0] != '\0') {
      ASSERT_TRUE(term.wait_for_text("README  .TXT")) << c.name;
      term.send(c.keys);
    }
    ASSERT_TRUE(term.wait_exit().exited) << c.name << "\n" << term.screen_text();
    EXPECT_NE(term.screen_text().find("read"), std::string::npos) << c.name;
    EXPECT_EQ(dir.read("left"), "") << c.name;
  }
}

// A spinning loop takes a whole core; an idle qx takes next to nothing. The bound is generous.
TEST_F(Qx, IdlesWithoutUsingTheProcessor) {
  PtyTerminal term({bin_path("qx")}, options());
  ASSERT_TRUE(term.wait_for_text("A readme"));
  const auto clock_text = [&] { return term.row(1).substr(term.row(1).size() - 8); };
  const std::string first = clock_text();
  ASSERT_TRUE(term.wait_until([&] { return clock_text() != first; }, std::chrono::seconds(5)));
  const std::string second = clock_text();
  ASSERT_TRUE(term.wait_until([&] { return clock_text() != second; }, std::chrono::seconds(5)));
  std::ifstream stat("/proc/" + std::to_string(term.pid()) + "/stat");
  std::string field;
  for (int i = 0; i < 13 && stat >> field;) ++i;  // fields 14 and 15: user and system ticks
  long user = 0, system = 0;
  stat >> user >> system;
  EXPECT_LT(user + system, 100) << "ticks of CPU time over about two seconds of idling";
  test::quit_normally(term);
}

}  // namespace
}  // namespace qx::e2e
