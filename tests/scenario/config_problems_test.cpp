// What QX.KEY and QX.EXT hold that qx cannot take is found when qx starts: each problem in
// the message area with its file, its line and the reason, and qx starts with the rows it
// could read. "kr" and "er" say them again for the file read again.
#include <gtest/gtest.h>

#include <string>

#include "commands/internal.hpp"
#include "support/scenario.hpp"
#include "support/screen_text.hpp"

namespace qx::test {
namespace {

std::string message_area(const Scenario& s) {
  return s.row(23) + "\n" + s.row(24) + "\n" + s.row(25);
}

constexpr std::int16_t kKeyA = 29;

TEST(ConfigProblems, EachIsSaidWithItsFileLineAndReasonAndTheRestIsRead) {
  struct Case {
    const char* key_rows;  // after a first row "A * up"
    const char* ext_rows;  // after the "*" line
    const char* shown;     // empty: nothing is said
  };
  const Case cases[] = {
      {"B\t*\tdi %TMP\r\n", "", "A:\\QX.KEY の 2 行目: 対になる % が無いので、このｷｰは何もしません"},
      {"B\t*\tx %TM P%\r\n", "", "A:\\QX.KEY の 2 行目: 対になる % が無いので"},
      {"[XX]\t*\tup\r\n", "", "A:\\QX.KEY の 2 行目: 知らないｷｰ名 '[XX]' なので、この行は使いません"},
      {"[F1]\t*\tup\r\n", "", "A:\\QX.KEY の 2 行目: 知らないｷｰ名 '[F1]'"},
      {"B\t*\tzz\r\n", "", "A:\\QX.KEY の 2 行目: 変な内部コマンド 'zz' がある"},
      {"B\t*\ts A:\\\r\n", "", "A:\\QX.KEY の 2 行目: 変な内部コマンド 's' がある"},
      {"; a comment\r\n\t\tqq\r\n", "", "A:\\QX.KEY の 3 行目: 変な内部コマンド 'qq' がある"},
      {"", ".TXT\tx\t0\tL\r\n", "A:\\QX.EXT の 2 行目: 規則の形が変です"},
      {"", ".TXT 2\r\n", "A:\\QX.EXT の 2 行目: 規則の形が変です"},
      {"", ".HTML\t2\t0\tH\r\n", "A:\\QX.EXT の 2 行目: 拡張子が長いので使いません"},
      // Rows that are fine: nothing is said.
      {"B\t*\tdi %TMP%\r\nC\t*\tmd 100%%\r\nD\t*\tmd $%x\r\n", "", ""},
      {"B\t*\tmd $$%\r\n", "", "A:\\QX.KEY の 2 行目: 対になる % が無いので"},
      {"B\t*\t;zz is a comment\r\nC\t*\tcmp\r\nD\t*\t$Cmd\r\nE\t*\tLESS $C\r\n", "", ""},
      {"", ".TXT\t2\t0\r\n.DOC\t0\t1c\tDOC:\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key_rows) + c.ext_rows);
    Scenario s;
    s.fx.dir.write("QX.KEY", std::string("A\t*\tup\r\n") + c.key_rows);
    s.fx.dir.write("QX.EXT", std::string("*LHA e\r\n") + c.ext_rows);
    ASSERT_TRUE(s.start());
    const std::string area = message_area(s);
    if (*c.shown == '\0') {
      EXPECT_EQ(area.find("行目"), std::string::npos) << area;
    } else {
      EXPECT_NE(area.find(c.shown), std::string::npos) << area;
    }
    EXPECT_EQ(s.qx->bindings[0].code, kKeyA);  // the rows that could be read are there
  }
}

// More than the message area shows: all of them scroll by, those of QX.KEY first, then
// their number stays.
TEST(ConfigProblems, ManyAreSaidAllAndCounted) {
  Scenario s;
  std::string rows;
  for (int i = 0; i < 4; ++i) rows += "[X" + std::to_string(i) + "]\t*\tup\r\n";
  s.fx.dir.write("QX.KEY", rows);
  s.fx.dir.write("QX.EXT", "*LHA e\r\n.TXT\t\r\n");
  ASSERT_TRUE(s.start());
  EXPECT_EQ(s.row(23), "A:\\QX.KEY の 4 行目: 知らないｷｰ名 '[X3]' なので、この行は使いません");
  EXPECT_EQ(s.row(24), "A:\\QX.EXT の 2 行目: 規則の形が変です (拡張子 ﾓｰﾄﾞ ｽｷｯﾌﾟ ﾗﾍﾞﾙ)");
  EXPECT_EQ(s.row(25), "設定ﾌｧｲﾙの誤りは 5 件です (QX.BAT --check-config で一覧)");
  EXPECT_EQ(s.qx->config_problems.count(), 5);
}

TEST(ConfigProblems, ReadingAFileAgainSaysItsProblemsAgainAndForgetsTheOldOnes) {
  Scenario s;
  s.fx.dir.write("QX.KEY", "A\t*\tzz\r\n");
  ASSERT_TRUE(s.start());
  EXPECT_EQ(s.qx->config_problems.count(), 1);
  s.fx.dir.write("QX.KEY", "A\t*\tup\r\nB\t*\tyy\r\n");
  ASSERT_EQ(run_internal(*s.qx, "kr").flow, Flow::next);
  EXPECT_EQ(s.row(25), "A:\\QX.KEY の 2 行目: 変な内部コマンド 'yy' がある");
  EXPECT_EQ(s.qx->config_problems.count(), 1);
  s.fx.dir.write("QX.EXT", "*LHA e\r\n.TXT\tzz\r\n");
  ASSERT_EQ(run_internal(*s.qx, "er").flow, Flow::next);
  EXPECT_EQ(s.row(25), "A:\\QX.EXT の 2 行目: 規則の形が変です (拡張子 ﾓｰﾄﾞ ｽｷｯﾌﾟ ﾗﾍﾞﾙ)");
  EXPECT_EQ(s.qx->config_problems.count(), 2);
}

// An error that ends the program names the file and the line above the line as read.
TEST(ConfigProblems, AKeyFileErrorNamesTheFileAndTheLine) {
  Scenario s;
  s.fx.dir.write("QX.KEY", "A\t*\tup\r\nB\t*x\tup\r\n");
  EXPECT_FALSE(s.start());
  EXPECT_TRUE(screen_contains(s.con, "A:\\QX.KEY の 2 行目:"));
  EXPECT_TRUE(screen_contains(s.con, "キー定義ﾌｧｲﾙQX.KEYエラー :処理が無い"));
}

}  // namespace
}  // namespace qx::test
