// run_command_lines: every line echoed whole, its ";;" comment cut before it runs, an unknown
// internal command reported and the next line run, a line too long for its words refused.
#include "commands/command_lines.hpp"

#include <gtest/gtest.h>

#include <string>

#include "command_fixture.hpp"

namespace qx::test {
namespace {

class CommandLines : public CommandBufferTest {
 protected:
  void run(std::string_view key_file) {
    bind(key_file);
    ASSERT_EQ(expand_row(0), Expansion::completed);
    request = run_command_lines(qx);
  }

  PostCommand request = PostCommand::nothing;  // what the last lines asked of key dispatch
};

TEST_F(CommandLines, EchoedWholeCommentCutBeforeTheLineRuns) {
  run("A\t*\tzz A:\\ ;; a note ;; more\r\n");
  EXPECT_TRUE(screen_contains(con, "\nzz A:\\ ;; a note ;; more")) << screen();
  EXPECT_EQ(line_bytes(0), "zz A:\\ ");
}

TEST_F(CommandLines, ACommentStartsOnlyAtASemicolonPairTheUserWrote) {
  fx.rebuild({{"WORK", "a;;b"}});  // a value is never cut: it is no comment of the key file
  run("A\t*\tzz %WORK% x;;y ;; a note\r\n");
  EXPECT_EQ(line_bytes(0), "zz a;;b x");
}

TEST_F(CommandLines, AnUnknownInternalCommandIsReportedAndTheNextLineRuns) {
  run("A\t*\ts\r\n\t\tsecond\r\n");
  EXPECT_TRUE(screen_contains(con, "\nsQX.KEYに変な内部コマンドがある\nsecond")) << screen();
}

TEST_F(CommandLines, AnInternalLineTooLongForItsWordsDropsTheRest) {
  run("A\t*\tzz " + std::string(253, 'x') + "\r\n\t\tnext\r\n");
  EXPECT_TRUE(screen_contains(con, "ｺﾏﾝﾄﾞ行が長過ぎます")) << screen();
  EXPECT_FALSE(screen_contains(con, "\nnext")) << screen();
}

// A file's name or a variable's value at the start of a line (its "!", letter or "*"), or its
// ";;", is no instruction to the command runner: the line runs as that external program, whole.
TEST_F(CommandLines, OnlyTheUsersBytesMakeACommentAHandOffOrAnInternalCommand) {
  fx.rebuild({{"BANG", "!echo"}, {"QUIT", "qu"}, {"SEMI", "a;;b"}, {"STAR", "*echo"}});
  struct Case {
    const char* row;
    const char* line_run;  // the line after its comment was cut
    const char* program;   // the external program started
  };
  const Case cases[] = {
      {"%QUIT% now", "qu now", "qu"},           {"%BANG% x", "!echo x", "!echo"},
      {"%STAR% x", "*echo x", "*echo"},  // no function key line, no other program
      {"Z %SEMI% c ;; note", "Z a;;b c ", "Z"}, {"Z ;%SEMI%", "Z ;a;;b", "Z"},
  };
  for (const Case& c : cases) {
    qx.last_program_name.fill('\0');
    EXPECT_EQ(exit_code_of([&] { run(std::string("A\t*\t") + c.row + "\r\n"); }), -1) << c.row;
    EXPECT_EQ(line_bytes(0), c.line_run) << c.row;
    EXPECT_STREQ(qx.last_program_name.data(), c.program) << c.row;
    EXPECT_EQ(request, PostCommand::program_ran) << c.row;
    request = PostCommand::nothing;
  }
}

}  // namespace
}  // namespace qx::test
