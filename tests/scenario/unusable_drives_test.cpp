// A drive of the table that cannot be used says why: when qx starts, and when a command
// reaches for it (here "di", as the directory prompt gives it). A pane that the command line
// sends to such a drive moves to TMP, as a pane does whose drive goes away.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "support/scenario.hpp"
#include "support/screen_text.hpp"

namespace qx::test {
namespace {

constexpr std::uint16_t kScanL = 37;

std::string bottom_rows(const Scenario& s) {  // a long message runs on over rows of 80 columns
  std::string text;
  for (int r = 22; r <= kScreenRows; ++r) text += s.row(r);
  return text;
}

std::string with_root(std::string text, const std::string& root) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, root);
  return text;
}

// "@" stands for the test's tree (drive A:), which holds a file that is no disk image and a
// FIFO.
TEST(UnusableDrives, EachSaysWhyAtStartAndWhenReached) {
  struct Case {
    const char* entry;  // the value of C= in QX_DRIVES
    const char* said;   // after "ﾄﾞﾗｲﾌﾞC: "
  };
  const Case cases[] = {
      {"@/missing.hdi", "@/missing.hdi がありません。使えません"},
      {"@/gone/dir", "@/gone/dir がありません。使えません"},
      {"@/junk.img:0", "ｲﾒｰｼﾞ @/junk.img の後のﾊﾟｰﾃｨｼｮﾝ番号 '0' が変です"},
      {"@/junk.img:x", "ｲﾒｰｼﾞ @/junk.img の後のﾊﾟｰﾃｨｼｮﾝ番号 'x' が変です"},
      {"@/junk.img:1000", "ｲﾒｰｼﾞ @/junk.img の後のﾊﾟｰﾃｨｼｮﾝ番号 '1000' が変です"},
      {"@/junk.img", "ｲﾒｰｼﾞに FAT ﾎﾞﾘｭｰﾑがありません。使えません"},
      {"@/junk.img:2", "ｲﾒｰｼﾞにﾊﾟｰﾃｨｼｮﾝﾃｰﾌﾞﾙが無いのでﾊﾟｰﾃｨｼｮﾝ2 は使えません"},
      {"@/sub ", "QX_DRIVES のﾊﾟｽ '@/sub ' は空白で終わっています。使えません"},
      {"@/fifo", "@/fifo はﾃﾞｨﾚｸﾄﾘでもｲﾒｰｼﾞでもありません。使えません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Scenario s;
    const std::string root = s.fx.dir.path().string();
    s.fx.dir.write("junk.img", std::string(4096, '\0'));
    s.fx.dir.mkdir("sub");
    ASSERT_EQ(mkfifo(s.fx.host("fifo").c_str(), 0600), 0);
    s.fx.dir.write("QX.KEY", "L\t*\tdi C:\r\n");
    s.fx.rebuild({{"QX_DRIVES", "A=" + root + ";C=" + with_root(c.entry, root)}});
    ASSERT_TRUE(s.start());
    const std::string said = "ﾄﾞﾗｲﾌﾞC: " + with_root(c.said, root);
    EXPECT_NE(bottom_rows(s).find(said), std::string::npos) << bottom_rows(s);
    // Going there says it again and leaves the pane where it was.
    for (int r = 23; r <= kScreenRows; ++r) {
      s.con.goto_xy(1, r);
      s.con.clear_to_eol();
    }
    s.con.push_key(static_cast<std::uint16_t>(kScanL << 8 | 'l'));
    ASSERT_EQ(s.pass(), Pass::key);
    EXPECT_NE(bottom_rows(s).find(said), std::string::npos) << bottom_rows(s);
    EXPECT_EQ(s.qx->pane[0].path[0], 'A');
  }
}

TEST(UnusableDrives, ADriveWithoutAnEntryIsSaidWhenReached) {
  Scenario s;
  s.fx.dir.write("QX.KEY", "L\t*\tdi Q:\\DOC\\\r\n");
  ASSERT_TRUE(s.start());
  EXPECT_EQ(bottom_rows(s).find("ﾄﾞﾗｲﾌﾞ"), std::string::npos);  // no entry is no problem
  s.con.push_key(static_cast<std::uint16_t>(kScanL << 8 | 'l'));
  ASSERT_EQ(s.pass(), Pass::key);
  EXPECT_NE(bottom_rows(s).find("ﾄﾞﾗｲﾌﾞQ: は QX_DRIVES にありません"), std::string::npos);
}

TEST(UnusableDrives, APaneSentToOneByTheCommandLineMovesToTmp) {
  struct Case {
    const char* word;
    const char* said;
  };
  const Case cases[] = {
      {"C:\\", "ﾄﾞﾗｲﾌﾞC: "},
      {"c:\\DOC\\README.TXT", "ﾄﾞﾗｲﾌﾞC: "},
      {"C:", "ﾄﾞﾗｲﾌﾞC: "},
      {"Q:\\", "ﾄﾞﾗｲﾌﾞQ: は QX_DRIVES にありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Scenario s;
    const std::string root = s.fx.dir.path().string();
    s.fx.rebuild({{"QX_DRIVES", "A=" + root + ";C=" + root + "/missing"}});
    ASSERT_TRUE(s.start({"A:\\", c.word}));
    EXPECT_STREQ(s.qx->pane[1].path, s.qx->tmp_dir);
    EXPECT_STREQ(s.qx->pane[0].path, "A:\\");
    const std::string rows = bottom_rows(s);
    EXPECT_NE(rows.find(c.said), std::string::npos) << rows;
    EXPECT_NE(rows.find(std::string("ﾄﾞﾗｲﾌﾞ") + c.said[std::strlen("ﾄﾞﾗｲﾌﾞ")] +
                        " は使えません！ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘにｾｯﾄします"),
              std::string::npos)
        << rows;
  }
}

// "Z=/ " gives no drive: TMP then lies on none, and the end says so after the entry's reason.
TEST(UnusableDrives, TmpOnNoDriveNamesTheDriveTable) {
  Scenario s;
  const std::string root = s.fx.dir.path().string();
  s.fx.dir.mkdir("sub");
  s.fx.rebuild({{"QX_DRIVES", "A=" + root + "/sub;Z=/ "}});
  EXPECT_FALSE(s.start());
  std::string all;
  for (int r = 1; r <= kScreenRows; ++r) all += s.row(r) + "\n";
  EXPECT_TRUE(screen_contains(s.con, "ﾄﾞﾗｲﾌﾞZ: QX_DRIVES のﾊﾟｽ '/ ' は空白で終わっています。使えません")) << all;
  EXPECT_TRUE(screen_contains(s.con, "エラー :環境変数 TMP がどのﾄﾞﾗｲﾌﾞにもありません (QX_DRIVES のﾄﾞﾗｲﾌﾞ表)"));
}

}  // namespace
}  // namespace qx::test
