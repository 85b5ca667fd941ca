// qx --check-config through QX.BAT: the configuration files that the launcher's PATH finds,
// read as qx reads them, on no terminal; every problem with its file and line on standard
// output, exit code 1 when there is one. And the options qx does not have: a message, the
// usage line and exit code 2, before anything starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/harness/pty_terminal.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

class CheckConfig : public ::testing::Test {
 protected:
  CheckConfig() {
    dir.mkdir("home");
    dir.mkdir("config");
    dir.mkdir("config/qx");
  }
  test::ChildResult check() {
    return test::run_child({"/usr/bin/env", "-u", "TMP", "-u", "QX_DRIVES",
                            "HOME=" + (dir.path() / "home").string(), "TMPDIR=" + (dir.path() / "home").string(),
                            "XDG_CONFIG_HOME=" + (dir.path() / "config").string(), "PATH=/usr/bin:/bin",
                            bin_path("QX.BAT"), "--check-config"});
  }
  test::TempDir dir;
};

TEST_F(CheckConfig, TheShippedFilesHoldNoProblem) {
  const test::ChildResult r = check();
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("QX.KEY: 誤りはありません"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("QX.EXT: 誤りはありません"), std::string::npos) << r.out;
}

// The user's files come before the shipped ones on the launcher's PATH, as for qx itself.
TEST_F(CheckConfig, PrintsEveryProblemOfTheFilesFoundWithItsLineAndExitsOne) {
  dir.write("config/qx/QX.KEY", "A\t*\tup\n[XX]\t*\tup\nB\t*\tdi %TMP\n\t\tzz\n");
  dir.write("config/qx/QX.EXT", "*LHA e\n.TXT\tx\t0\n");
  const test::ChildResult r = check();
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  const std::vector<std::string> expected = {
      "QX.KEY の 2 行目: 知らないｷｰ名 '[XX]'",
      "QX.KEY の 3 行目: 対になる % が無いので、このｷｰは何もしません",
      "QX.KEY の 4 行目: 変な内部コマンド 'zz' がある",
      "QX.EXT の 2 行目: 規則の形が変です",
  };
  std::size_t at = 0;
  for (const std::string& text : expected) {  // in this order, one line each
    const std::size_t found = r.out.find(text, at);
    EXPECT_NE(found, std::string::npos) << text << " in\n" << r.out;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;
}

TEST_F(CheckConfig, AnErrorThatWouldEndQxIsPrintedWithItsFileAndLine) {
  dir.write("config/qx/QX.KEY", "A\t*\tup\nB\t? x\tup\n");
  const test::ChildResult r = check();
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("QX.KEY の 2 行目: 拡張子"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("QX.EXT: 誤りはありません"), std::string::npos) << r.out;
}

TEST(BadOptions, GetAMessageTheUsageLineAndExitCodeTwo) {
  struct Case {
    const char* word;
    const char* why;
  };
  const Case cases[] = {
      {"-x", "-x: unknown option"},
      {"-s9", "-s9: the sort order is one digit 0 to 6"},
      {"/S", "/S: the sort order is one digit 0 to 6"},
      {"-s12", "-s12: the sort order is one digit 0 to 6"},
      {"-", "-: unknown option"},
      {"--colour", "--colour: unknown option"},
  };
  for (const Case& c : cases) {
    // Before TMP or a terminal is looked at.
    test::ChildResult r = test::run_child({"/usr/bin/env", "-u", "TMP", bin_path("qx"), "A:\\", c.word});
    EXPECT_EQ(r.exit_code, 2) << c.word;
    EXPECT_EQ(r.out, "") << c.word;
    EXPECT_NE(r.err.find(std::string("qx: ") + c.why + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Usage: QX.BAT [-o<letters>] [-s<digit>]"), std::string::npos) << r.err;
  }
}

// The words of the restart line are options qx has: it starts (here it stops at the missing
// TMP, which comes after the options).
TEST(BadOptions, TheRestartLinesOptionsAreNone) {
  for (const char* word : {"-oU_D_", "-o", "/OSDT", "-s0", "-S6", "/s3"}) {
    test::ChildResult r = test::run_child({"/usr/bin/env", "-u", "TMP", bin_path("qx"), word});
    EXPECT_NE(r.exit_code, 2) << word << r.err;
    EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << word << r.err;
  }
}

}  // namespace
}  // namespace qx::e2e
