// External programs: started directly with their words, waited for, their result recorded for
// the report after the command.
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "program_fixture.hpp"

namespace qx::test {
namespace {

// Installs small shell scripts as the programs to start, each ending in its own way, so the tests
// can compare what qx records with a known end.
class External : public CommandTest {
 protected:
  External() {
    program("exit0", "exit 0\n");
    program("exit3", "exit 3\n");
    // The script signals its own shell, so it ends by a signal and not with an exit code.
    program("killed", "kill -TERM $$\n");
    program("interrupted", "kill -INT $$\n");
    // Writes each argument followed by a bar, which shows where the words were split. It appends,
    // so a second run adds a line to the file.
    program("record", "printf '%s|' \"$@\" >> \"$OUT\"; echo >> \"$OUT\"\n");
    fx.extra_variables = {{"OUT", fx.host("out")}};
    // The variables must be set before the rebuild, or the scripts would not find OUT in their
    // environment.
    fx.rebuild();
    qx.user_screen = std::make_unique<ScreenBuffer>();
  }
};

struct ResultCase {
  const char* line;
  // The exit code itself for a normal end, a value in the high byte for an end by signal, and -1
  // when nothing was started.
  std::int16_t status;
  std::int16_t start_error;  // when status is -1
  const char* name;
};

TEST_F(External, RecordsTheResultOfEachKindOfEnd) {
  const ResultCase cases[] = {
      {"EXIT0", 0, 0, "EXIT0"},
      {"EXIT3 a b", 3, 0, "EXIT3"},
      {"KILLED", 0x0200, 0, "KILLED"},            // any signal but SIGINT
      {"INTERRUPTED", 0x0100, 0, "INTERRUPTED"},  // SIGINT: as Ctrl-Break
      {"NOSUCHPROG x", -1, 2, "NOSUCHPROG"},
      {"*EXIT3", 3, 0, "EXIT3"},  // with the function-key line
  };
  for (const ResultCase& c : cases) {
    // The request and the start error are cleared so that a case cannot pass on what the case
    // before it left.
    request = PostCommand::nothing;
    qx.last_start_error = 0;
    set_lines({c.line});
    EXPECT_EQ(run(), -1) << c.line;
    EXPECT_EQ(qx.last_exit_status, c.status) << c.line;
    if (c.status == -1) {
      EXPECT_EQ(qx.last_start_error, c.start_error) << c.line;
    }
    EXPECT_EQ(program_name(), c.name) << c.line;
    EXPECT_EQ(request, PostCommand::program_ran) << c.line;
  }
}

TEST_F(External, PassesTheWordsAsArgumentsWithDosPathsTranslated) {
  fx.dir.write("DOC/README.TXT", "x");
  set_lines({"RECORD A:\\DOC\\README.TXT -x /y plain"});
  ASSERT_EQ(run(), -1);
  // The path with a drive becomes a host path, but "/y" stays as typed although it begins with a
  // slash.
  EXPECT_EQ(fx.dir.read("out"), fx.host("DOC/README.TXT") + "|-x|/y|plain|\n");
}

TEST_F(External, ShowsAndReleasesTheUserScreenBeforeTheFirstProgram) {
  // The second program runs when the screen is already released, so it must cope with the null
  // pointer.
  set_lines({"EXIT0", "EXIT0"});
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(qx.user_screen, nullptr);
}

TEST_F(External, StarLineShowsTheFunctionKeyLine) {
  set_lines({"*EXIT0"});
  ASSERT_EQ(run(), -1);
  EXPECT_TRUE(con.function_key_line_shown());
}

TEST_F(External, ACommandOfTwoProgramsKeepsTheSecondResult) {
  set_lines({"EXIT3", "RECORD second"});
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(qx.last_exit_status, 0);
  EXPECT_EQ(program_name(), "RECORD");
  EXPECT_EQ(fx.dir.read("out"), "second|\n");
}

TEST_F(External, AMissingProgramIsStillNamedAfterAnInternalCommand) {
  // The internal command runs after the failed start and must leave the status, the error and the
  // name as they were.
  set_lines({"NOSUCHPROG", "up"});
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(qx.last_exit_status, kStartFailed);
  EXPECT_EQ(qx.last_start_error, 2);
  EXPECT_EQ(program_name(), "NOSUCHPROG");
  EXPECT_EQ(request, PostCommand::program_ran);
}

TEST_F(External, ALineTooLongToSplitFailsToStartAndRunsNothing) {
  std::string many = "RECORD";
  // 31 words in only 66 characters, so the number of words is what refuses this line. The other
  // line has two words and fails by its length.
  for (int i = 0; i < 30; ++i) many += " w";  // more than 26 words
  std::string long_line = "RECORD " + std::string(300, 'x');
  for (const std::string& line : {many, long_line}) {
    set_lines({line});
    ASSERT_EQ(run(), -1);
    EXPECT_EQ(qx.last_exit_status, kStartFailed) << line.size();
    EXPECT_EQ(qx.last_start_error, dos::kInvalidFunction.code());
    EXPECT_EQ(program_name(), "RECORD");
  }
  // Every run of the script would create this file, so its absence shows that neither line was
  // started.
  EXPECT_FALSE(std::filesystem::exists(fx.host("out")));
}

TEST_F(External, ACommandTailOverTheDosLimitFailsToStart) {
  set_lines({"RECORD " + std::string(126, 'x')});  // 127 characters with its blank
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(qx.last_exit_status, kStartFailed);
  EXPECT_EQ(qx.last_start_error, dos::kInvalidFunction.code());
  // One character less gives 126 with the blank, the longest tail that still starts.
  set_lines({"RECORD " + std::string(125, 'x')});
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(qx.last_exit_status, 0);
}

TEST_F(External, BreakCheckingIsSwitchedOnWhenItWasOnAtStart) {
  // Switched off first, so that only the run can have switched it on again.
  qx.dos.process().set_break_checking(false);
  qx.break_was_on = true;
  set_lines({"EXIT0"});
  ASSERT_EQ(run(), -1);
  EXPECT_TRUE(qx.dos.process().break_checking());
}

}  // namespace
}  // namespace qx::test
