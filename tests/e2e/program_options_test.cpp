// qx --help, -h and --version: the usage or the version on standard output and exit code 0,
// in a pipe as on a terminal, straight from qx or through QX.BAT, before anything else is
// checked (no TMP, no drives, no configuration).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/pty_terminal.hpp"
#include "support/child_process.hpp"

namespace qx::e2e {
namespace {

struct Case {
  const char* word;
  std::vector<std::string> expected;  // texts the output holds
  const char* last_line;              // how the output ends, as a terminal shows it
};

const Case kCases[] = {
    {"--help", {"Usage:", "-o<letters>", "-s<digit>", "--version", "TMP", "PATH", "QX_DRIVES",
                "QX_LABELS", "--partitions", "--check-config", "man qx"},
     "Keys are bound in QX.KEY; CTRL+Q quits. See man qx."},
    {"-h", {"Usage:", "--help, -h"}, "Keys are bound in QX.KEY; CTRL+Q quits. See man qx."},
    {"--version", {"qx " QX_TEST_VERSION "\n"}, "qx " QX_TEST_VERSION},
};

void expect_holds(const std::string& out, const Case& c) {
  for (const std::string& text : c.expected)
    EXPECT_NE(out.find(text), std::string::npos) << c.word << ": " << text << " in\n" << out;
}

TEST(ProgramOptions, AnswerInAPipeWithExitCodeZero) {
  for (const Case& c : kCases) {
    for (const std::string& program : {bin_path("qx"), bin_path("QX.BAT")}) {
      // Without TMP the launcher would make one and qx would refuse to start: neither happens.
      test::ChildResult r = test::run_child({"/usr/bin/env", "-u", "TMP", program, c.word});
      EXPECT_EQ(r.exit_code, 0) << program << " " << c.word << r.err;
      EXPECT_EQ(r.err, "") << program << " " << c.word;
      expect_holds(r.out, c);
    }
  }
}

// Each option is described once: the first words of the option lines are all different.
TEST(ProgramOptions, TheUsageListsEachOptionOnce) {
  test::ChildResult r = test::run_child({bin_path("qx"), "--help"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::istringstream lines(r.out);
  std::set<std::string> options;
  int option_lines = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  -")) continue;
    ++option_lines;
    const std::string option = line.substr(2, line.find_first_of(" ,", 2) - 2);
    EXPECT_TRUE(options.insert(option).second) << option << " twice in\n" << r.out;
  }
  EXPECT_GE(option_lines, 5) << r.out;
}

TEST(ProgramOptions, AnswerOnATerminalWithoutTakingTheScreen) {
  for (const Case& c : kCases) {
    PtyTerminal term({bin_path("qx"), c.word});
    ExitStatus status = term.wait_exit();
    ASSERT_TRUE(status.exited) << c.word;
    EXPECT_EQ(status.code, 0) << c.word;
    EXPECT_FALSE(term.alternate_screen());
    EXPECT_NE(term.screen_text().find(c.last_line), std::string::npos)
        << c.word << "\n" << term.screen_text();
  }
}

}  // namespace
}  // namespace qx::e2e
