// Start-up: its order, TMP, and the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/exits.hpp"
#include "support/scenario.hpp"

namespace qx::test {
namespace {

bool screen_shows(const Scenario& s, const std::string& utf8) {
  for (int r = 1; r <= kScreenRows; ++r) {
    if (s.row(r).find(utf8) != std::string::npos) return true;
  }
  return false;
}

dos::HostEnvironment without(dos::HostEnvironment env, const std::string& name) {
  std::erase_if(env.variables, [&](const auto& v) { return v.first == name; });
  return env;
}

TEST(StartUp, MissingTmpIsTheFirstAndOnlyThingThatHappens) {
  Scenario s(/*with_config_files=*/false);  // no QX.KEY either: TMP must be reported first
  s.fx.dos = dos::HostDos(without(s.fx.environment(), "TMP"));
  EXPECT_FALSE(s.start());
  EXPECT_EQ(s.exit_code, kExitError);
  EXPECT_TRUE(screen_shows(s, "エラー :ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘを環境変数 TMP に設定してください"));
  EXPECT_FALSE(screen_shows(s, "QX.KEY"));
  EXPECT_FALSE(s.qx->user_screen);  // the screen was never prepared
}

TEST(StartUp, MissingKeyFileEndsWithItsMessage) {
  Scenario s(/*with_config_files=*/false);
  EXPECT_FALSE(s.start());
  EXPECT_EQ(s.exit_code, kExitError);
  EXPECT_TRUE(screen_shows(s, "エラー :ﾌｧｲﾙQX.KEYが無い"));
}

TEST(StartUp, DeletesALeftoverHandOffFile) {
  Scenario s;
  s.fx.dir.write("tmp/qx_bat.bat", "echo left over\n");
  ASSERT_TRUE(s.start());
  EXPECT_FALSE(std::filesystem::exists(s.fx.dir.path() / "tmp/qx_bat.bat"));
  EXPECT_STREQ(s.qx->tmp_dir, "A:\\TMP\\");
}

TEST(StartUp, TmpWithoutFinalBackslashIsUsedAsItStands) {
  Scenario s;
  s.fx.rebuild({{"TMP", s.fx.host("tmp")}});
  int handle = -1;
  ASSERT_EQ(s.fx.dos.create("A:\\TMPqx_bat.bat", 0, handle), 0);  // DOS cuts it to 8.3
  ASSERT_EQ(s.fx.dos.close(handle), 0);
  s.fx.dir.write("tmp/qx_bat.bat", "kept");
  ASSERT_TRUE(s.start());
  EXPECT_STREQ(s.qx->tmp_dir, "A:\\TMP");
  std::uint8_t attr = 0;
  EXPECT_EQ(s.fx.dos.get_attributes("A:\\TMPqx_bat.bat", attr), dos::kFileNotFound);
  EXPECT_TRUE(std::filesystem::exists(s.fx.dir.path() / "tmp/qx_bat.bat"));
}

TEST(StartUp, TmpLongerThanSeventyBytesEndsWithItsLimit) {
  Scenario s;
  std::string deep = "tmp";
  for (int i = 0; i < 8; ++i) deep += "/abcdefgh";
  s.fx.dir.mkdir(deep);
  s.fx.rebuild({{"TMP", s.fx.host(deep) + "/"}});  // A:\TMP\ABCDEFGH\... is 79 bytes
  EXPECT_FALSE(s.start());
  EXPECT_EQ(s.exit_code, kExitError);
  EXPECT_TRUE(screen_shows(s, "環境変数 TMP が長過ぎます (70 ﾊﾞｲﾄまで)"));
}

TEST(StartUp, WithoutDirectoryWordsBothPanesShowTheCurrentDirectory) {
  Scenario s;
  s.fx.dir.write("A.TXT", "a");
  ASSERT_TRUE(s.start());
  EXPECT_STREQ(s.qx->pane[0].path, "A:\\");
  EXPECT_STREQ(s.qx->pane[1].path, "A:\\");
  EXPECT_GT(s.qx->pane[0].entry_count, 0);
  EXPECT_EQ(s.qx->pane[0].entry_count, s.qx->pane[1].entry_count);
  EXPECT_TRUE(s.qx->same_path);
  ASSERT_TRUE(s.qx->user_screen);
}

// Two files whose name order and date order differ: mode 1 gives A.TXT first, mode 3 B.TXT.
class CommandLine : public ::testing::Test {
 protected:
  CommandLine() {
    s.fx.dir.write("SUB/A.TXT", "old");
    s.fx.dir.write("SUB/B.TXT", "new");
    using namespace std::chrono;
    std::filesystem::last_write_time(s.fx.dir.path() / "SUB/A.TXT",
                                     std::filesystem::file_time_type::clock::now() - hours(48));
    s.fx.dir.mkdir("OTHER");
  }
  std::string first_name(int pane) const { return s.qx->file_table[pane][0].name; }
  Scenario s;
};

TEST_F(CommandLine, SortOptionAppliesOnlyToPanesReadAfterIt) {
  ASSERT_TRUE(s.start({"-s3", "A:\\SUB\\"}));
  EXPECT_EQ(first_name(0), "B");
  Scenario later;
  later.fx.dir.write("SUB/A.TXT", "old");
  later.fx.dir.write("SUB/B.TXT", "new");
  std::filesystem::last_write_time(
      later.fx.dir.path() / "SUB/A.TXT",
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  ASSERT_TRUE(later.start({"A:\\SUB\\", "-s3"}));
  EXPECT_EQ(later.qx->file_table[0][0].name, std::string("A"));  // read with mode 1
  EXPECT_EQ(later.qx->sort_mode, 3);
}

TEST_F(CommandLine, SortDigitOutOfRangeOrMissingLeavesModeOne) {
  for (const char* word : {"/S9", "/S", "-sx"}) {
    Scenario t;
    ASSERT_TRUE(t.start({word}));
    EXPECT_EQ(t.qx->sort_mode, 1) << word;
  }
}

TEST_F(CommandLine, FirstDirectoryWordIsPaneZeroAndTheLastWinsForPaneOne) {
  ASSERT_TRUE(s.start({"A:\\", "A:\\SUB\\", "A:\\OTHER\\"}));
  EXPECT_STREQ(s.qx->pane[0].path, "A:\\");
  EXPECT_STREQ(s.qx->pane[1].path, "A:\\OTHER\\");
}

TEST_F(CommandLine, OneDirectoryWordLeavesTheOtherPaneOnTheCurrentDirectory) {
  ASSERT_TRUE(s.start({"A:\\SUB\\"}));
  EXPECT_STREQ(s.qx->pane[0].path, "A:\\SUB\\");
  EXPECT_STREQ(s.qx->pane[1].path, "A:\\");
  EXPECT_EQ(s.qx->pane[0].entry_count, 2);
}

TEST_F(CommandLine, DisplayOptionsInEitherCaseAndTheEmptyOptionSwitchesAllOff) {
  ASSERT_TRUE(s.start({"/oust"}));
  EXPECT_EQ(s.qx->display.two_pane, 1);
  EXPECT_EQ(s.qx->display.size_column, 1);
  EXPECT_EQ(s.qx->display.date_columns, 2);
  EXPECT_EQ(s.qx->header_width, 1);
  Scenario t;
  ASSERT_TRUE(t.start({"-oUS", "-o"}));
  EXPECT_EQ(t.qx->display.two_pane, 0);
  EXPECT_EQ(t.qx->display.size_column, 0);
  EXPECT_EQ(t.qx->header_width, 67);
}

TEST_F(CommandLine, UnknownOptionsAreIgnored) {
  ASSERT_TRUE(s.start({"-x", "/Q", "-"}));
  EXPECT_EQ(s.qx->sort_mode, 1);
  EXPECT_STREQ(s.qx->pane[0].path, "A:\\");
}

}  // namespace
}  // namespace qx::test
