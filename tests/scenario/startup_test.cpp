// Start-up: its order, TMP, and the command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/exits.hpp"
#include "support/scenario.hpp"
#include "support/screen_text.hpp"

namespace qx::test {
namespace {

// The environment is taken by value, so the caller's copy keeps the variable. Removing TMP differs
// from setting it to "", which the table of bad TMP values below covers with another error.
dos::HostEnvironment without(dos::HostEnvironment env, const std::string& name) {
  std::erase_if(env.variables, [&](const auto& v) { return v.first == name; });
  return env;
}

TEST(StartUp, MissingTmpIsTheFirstAndOnlyThingThatHappens) {
  Scenario s(/*with_config_files=*/false);  // no QX.KEY either: TMP must be reported first
  s.fx.dos = dos::host_dos(without(s.fx.environment(), "TMP"));
  EXPECT_FALSE(s.start());
  EXPECT_EQ(s.exit_code, kExitError);
  EXPECT_TRUE(screen_contains(s.con, "エラー :ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘを環境変数 TMP に設定してください"));
  EXPECT_FALSE(screen_contains(s.con, "QX.KEY"));
  EXPECT_FALSE(s.qx->user_screen);  // the screen was never prepared
}

// An entry of QX_DRIVES that is none ends the program first (before TMP, which may lie on no
// drive then), naming QX_DRIVES, the entry and why; the drives are never guessed. "@" stands
// for the test's tree.
TEST(StartUp, ABadDriveTableEntryIsNamedBeforeAnythingElse) {
  struct Case {
    const char* drives;
    const char* shown;
  };
  const Case cases[] = {
      {"A=@;relative", "'relative' : ﾄﾞﾗｲﾌﾞ名=ﾊﾟｽ の形ではありません"},
      {"A=@;1=/tmp", "'1=/tmp' : ﾄﾞﾗｲﾌﾞ名=ﾊﾟｽ の形ではありません"},
      {"A=@;a=/tmp", "'a=/tmp' : 同じﾄﾞﾗｲﾌﾞ名が二度目です"},
      {"A=@;B=home/me", "'B=home/me' : 絶対ﾊﾟｽではありません"},
  };
  const auto with_root = [](std::string text, const std::string& root) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, root);
    return text;
  };
  for (const Case& c : cases) {
    Scenario s(/*with_config_files=*/false);
    const std::string root = s.fx.dir.path().string();
    dos::HostEnvironment env = without(without(s.fx.environment(), "TMP"), "QX_DRIVES");
    env.variables.emplace_back("QX_DRIVES", with_root(c.drives, root));
    s.fx.dos = dos::host_dos(env);
    EXPECT_FALSE(s.start()) << c.drives;
    EXPECT_EQ(s.exit_code, kExitError) << c.drives;
    EXPECT_TRUE(screen_contains(s.con, "エラー :環境変数 QX_DRIVES の ")) << c.drives;
    std::string bottom;  // a long entry runs on over rows of 80 columns
    for (int r = 20; r <= kScreenRows; ++r) bottom += s.row(r);
    EXPECT_NE(bottom.find(with_root(c.shown, root)), std::string::npos) << c.drives << "\n"
                                                                        << bottom;
  }
}

// An image named whole that gives no drive is said when qx starts, with the reason; qx starts
// on the other drives.
TEST(StartUp, AnImageThatGivesNoDriveIsNamedWithItsReason) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* shown;
  };
  std::string cut_short(512, '\0');  // a boot sector of a 1.44 MB floppy in a file of 64 kB
  const unsigned char boot[] = {0xEB, 0x3C, 0x90, 'M', 'S', 'D', 'O', 'S', '5', '.', '0',
                                0x00, 0x02, 0x01, 0x01, 0x00, 0x02, 0xE0, 0x00, 0x40, 0x0B,
                                0xF0, 0x09, 0x00};
  cut_short.replace(0, sizeof boot, reinterpret_cast<const char*>(boot), sizeof boot);
  cut_short.resize(65536, '\0');
  std::string damaged = cut_short;
  damaged[13] = 3;  // sectors per cluster: no power of two
  const Case cases[] = {
      {"zeros", std::string(65536, '\0'), "ﾄﾞﾗｲﾌﾞC: ｲﾒｰｼﾞに FAT ﾎﾞﾘｭｰﾑがありません。使えません"},
      {"cut short", cut_short, "ﾄﾞﾗｲﾌﾞC: ｲﾒｰｼﾞのﾎﾞﾘｭｰﾑがﾌｧｲﾙより大きいと書かれています。使えません"},
      {"damaged", damaged, "ﾄﾞﾗｲﾌﾞC: ｲﾒｰｼﾞのﾌﾞｰﾄｾｸﾀの値が壊れています。使えません"},
  };
  for (const Case& c : cases) {
    Scenario s;
    s.fx.dir.write("disk.img", c.bytes);
    s.fx.extra_variables = {{"QX_DRIVES", "A=" + s.fx.dir.path().string() + ";C=" +
                                              (s.fx.dir.path() / "disk.img").string()}};
    s.fx.rebuild();
    ASSERT_TRUE(s.start()) << c.name;
    EXPECT_TRUE(screen_contains(s.con, c.shown)) << c.name << "\n" << s.row(24) << "\n" << s.row(25);
  }
}

TEST(StartUp, MissingKeyFileEndsWithItsMessage) {
  Scenario s(/*with_config_files=*/false);
  EXPECT_FALSE(s.start());
  EXPECT_EQ(s.exit_code, kExitError);
  EXPECT_TRUE(screen_contains(s.con, "エラー :ﾌｧｲﾙQX.KEYが無い"));
}

TEST(StartUp, DeletesALeftoverHandOffFile) {
  Scenario s;
  s.fx.dir.write("tmp/qx_bat.bat", "echo left over\n");
  ASSERT_TRUE(s.start());
  EXPECT_FALSE(std::filesystem::exists(s.fx.dir.path() / "tmp/qx_bat.bat"));
  // The host path ending in /tmp/ is kept in its DOS form, in upper case and with the final
  // separator.
  EXPECT_STREQ(s.qx->tmp_dir, "A:\\TMP\\");
}

// TMP holds the hand-off file that the launcher runs: anything but an existing directory, named
// by an absolute path with a final separator, that only this user can write ends the program
// with its error before a configuration file is looked for, and no file is deleted anywhere.
TEST(StartUp, ATmpThatIsNoPrivateDirectoryEndsTheProgramAndDeletesNothing) {
  const std::string not_directory =
      "環境変数 TMP に在るﾃﾞｨﾚｸﾄﾘの絶対パスを区切りで終えて設定してください";
  const std::string not_private =
      "環境変数 TMP は自分所有で他人が書けないﾃﾞｨﾚｸﾄﾘ (ﾘﾝｸ不可) にしてください";
  const std::string on_no_drive =
      "環境変数 TMP がどのﾄﾞﾗｲﾌﾞにもありません (QX_DRIVES のﾄﾞﾗｲﾌﾞ表)";
  struct Case {
    const char* what;
    std::string tmp;  // "@" stands for the drive's host directory
    const std::string& error;
    bool with_root_drive = false;
  };
  const Case cases[] = {
      {"empty", "", not_directory},
      {"relative", "tmp/", not_directory},
      {"without a final separator", "@/tmp", not_directory},
      {"missing", "@/none/", not_directory},
      {"a file", "@/afile/", not_directory},
      {"on no drive", "/usr/", on_no_drive},
      {"written by everyone", "/tmp/", not_private, true},
      {"group-writable", "@/shared/", not_private},
      {"inside a directory others can write", "@/shared/mine/", not_private},
      {"a link", "@/link/", not_private},
      {"another user's", "@/theirs/", not_private},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    const std::string root = s.fx.dir.path().string();
    s.fx.dir.write("afile", "");
    s.fx.dir.mkdir("shared");
    std::filesystem::permissions(
        s.fx.host("shared"), std::filesystem::perms::owner_all | std::filesystem::perms::group_all);
    s.fx.dir.mkdir("shared/mine");
    std::filesystem::permissions(s.fx.host("shared/mine"), std::filesystem::perms::owner_all);
    std::filesystem::create_directory_symlink(s.fx.host("tmp"), s.fx.host("link"));
    s.fx.dir.mkdir("theirs");
    if (std::string(c.what) == "another user's" &&
        chown(s.fx.host("theirs").c_str(), 65534, 65534) != 0) {
      continue;  // not allowed to give a directory away here
    }
    // Where a hand-off file would be deleted: the current directory, beside TMP, inside it.
    for (const char* left : {"qx_bat.bat", "tmpqx_bat.bat", "tmp/qx_bat.bat", "shared/qx_bat.bat",
                             "theirs/qx_bat.bat"}) {
      s.fx.dir.write(left, "left");
    }
    std::string tmp = c.tmp;
    if (tmp.starts_with("@")) tmp = root + tmp.substr(1);
    Variables vars = {{"TMP", tmp}};
    if (c.with_root_drive) vars.emplace_back("QX_DRIVES", "A=" + root + ";Z=/");
    s.fx.rebuild(vars);
    EXPECT_FALSE(s.start());
    EXPECT_EQ(s.exit_code, kExitError);
    EXPECT_TRUE(screen_contains(s.con, "エラー :" + c.error)) << s.row(24) << s.row(25);
    EXPECT_FALSE(s.qx->user_screen);  // the screen was never prepared, QX.KEY never read
    for (const char* left : {"qx_bat.bat", "tmpqx_bat.bat", "tmp/qx_bat.bat", "shared/qx_bat.bat",
                             "theirs/qx_bat.bat"}) {
      EXPECT_TRUE(std::filesystem::exists(s.fx.host(left))) << left;
    }
  }
}

TEST(StartUp, TheCurrentDirectoryOnNoDriveEndsTheProgramBeforeTheConfigurationFiles) {
  Scenario s(/*with_config_files=*/false);
  test::TempDir elsewhere;
  dos::HostEnvironment env = s.fx.environment();
  env.working_dir = elsewhere.path().string();
  s.fx.dos = dos::host_dos(env);
  EXPECT_FALSE(s.start());
  EXPECT_EQ(s.exit_code, kExitError);
  EXPECT_TRUE(
      screen_contains(s.con, "エラー :カレントディレクトリがどのドライブにもありません (QX_DRIVES)"));
  EXPECT_FALSE(screen_contains(s.con, "QX.KEY"));
}

TEST(StartUp, TmpLongerThanSeventyBytesEndsWithItsLimit) {
  Scenario s;
  std::string deep = "tmp";
  for (int i = 0; i < 8; ++i) deep += "/abcdefgh";
  s.fx.dir.mkdir(deep);
  s.fx.rebuild({{"TMP", s.fx.host(deep) + "/"}});  // A:\TMP\ABCDEFGH\... is 79 bytes
  EXPECT_FALSE(s.start());
  EXPECT_EQ(s.exit_code, kExitError);
  EXPECT_TRUE(screen_contains(s.con, "環境変数 TMP が長過ぎます (70 ﾊﾞｲﾄまで)"));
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
    // A.TXT is set back two days and B.TXT keeps the present time, so an order by date with the
    // newest first puts B.TXT ahead.
    std::filesystem::last_write_time(s.fx.dir.path() / "SUB/A.TXT",
                                     std::filesystem::file_time_type::clock::now() - hours(48));
    s.fx.dir.mkdir("OTHER");
  }
  // The name comes without its extension, "A" for A.TXT. It may be asked for only after a
  // successful start with at least one entry in the pane.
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
  EXPECT_EQ(later.qx->sort_mode, SortMode::newest_first);
}

TEST_F(CommandLine, SortDigitOutOfRangeOrMissingLeavesModeOne) {
  for (const char* word : {"/S9", "/S", "-sx"}) {
    Scenario t;
    ASSERT_TRUE(t.start({word}));
    EXPECT_EQ(t.qx->sort_mode, SortMode::name) << word;
  }
}

TEST_F(CommandLine, FirstDirectoryWordIsPaneZeroAndTheLastWinsForPaneOne) {
  // The second word goes to pane 1 and is then replaced by the third, so further directory words
  // are no error.
  ASSERT_TRUE(s.start({"A:\\", "A:\\SUB\\", "A:\\OTHER\\"}));
  EXPECT_STREQ(s.qx->pane[0].path, "A:\\");
  EXPECT_STREQ(s.qx->pane[1].path, "A:\\OTHER\\");
}

TEST_F(CommandLine, OneDirectoryWordLeavesTheOtherPaneOnTheCurrentDirectory) {
  ASSERT_TRUE(s.start({"A:\\SUB\\"}));
  EXPECT_STREQ(s.qx->pane[0].path, "A:\\SUB\\");
  EXPECT_STREQ(s.qx->pane[1].path, "A:\\");
  // Just A.TXT and B.TXT are counted; there is no entry for the parent directory.
  EXPECT_EQ(s.qx->pane[0].entry_count, 2);
}

TEST_F(CommandLine, DisplayOptionsInEitherCaseAndTheEmptyOptionSwitchesAllOff) {
  ASSERT_TRUE(s.start({"/oust"}));
  EXPECT_TRUE(s.qx->display.two_pane);
  EXPECT_TRUE(s.qx->display.size_column);
  EXPECT_EQ(s.qx->display.date_columns, DateColumns::date_and_time);
  EXPECT_EQ(s.qx->header_width, 1);
  Scenario t;
  ASSERT_TRUE(t.start({"-oUS", "-o"}));
  EXPECT_FALSE(t.qx->display.two_pane);
  EXPECT_FALSE(t.qx->display.size_column);
  EXPECT_EQ(t.qx->header_width, 67);
}

TEST_F(CommandLine, UnknownOptionsAreIgnored) {
  ASSERT_TRUE(s.start({"-x", "/Q", "-"}));
  EXPECT_EQ(s.qx->sort_mode, SortMode::name);
  EXPECT_STREQ(s.qx->pane[0].path, "A:\\");
}

}  // namespace
}  // namespace qx::test
