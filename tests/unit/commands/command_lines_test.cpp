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
    run_command_lines(qx);
  }
};

TEST_F(CommandLines, EchoedWholeCommentCutBeforeTheLineRuns) {
  run("A\t*\tzz A:\\ ;; a note ;; more\r\n");
  EXPECT_TRUE(screen_shows("\nzz A:\\ ;; a note ;; more")) << screen();
  EXPECT_EQ(line_bytes(0), "zz A:\\ ");
}

TEST_F(CommandLines, ACommentStartsOnlyAtASemicolonPairTheUserWrote) {
  fx.rebuild({{"WORK", "a;;b"}});  // a value is never cut: it is no comment of the key file
  run("A\t*\tzz %WORK% x;;y ;; a note\r\n");
  EXPECT_EQ(line_bytes(0), "zz a;;b x");
}

TEST_F(CommandLines, AnUnknownInternalCommandIsReportedAndTheNextLineRuns) {
  run("A\t*\ts\r\n\t\tsecond\r\n");
  EXPECT_TRUE(screen_shows("\nsQX.KEYに変な内部コマンドがある\nsecond")) << screen();
}

TEST_F(CommandLines, AnInternalLineTooLongForItsWordsDropsTheRest) {
  run("A\t*\tzz " + std::string(253, 'x') + "\r\n\t\tnext\r\n");
  EXPECT_TRUE(screen_shows("ｺﾏﾝﾄﾞ行が長過ぎます")) << screen();
  EXPECT_FALSE(screen_shows("\nnext")) << screen();
}

}  // namespace
}  // namespace qx::test
