// A Japanese user's backup from an old disk, browsed on the shipped configuration: names left
// in Shift-JIS bytes are their own DOS names, texts in EUC-JP and ISO-2022-JP have readable
// headers, the host-name key shows the name, and GRPH+A packs the file under its bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

// 日記.TXT and 手紙.TXT in Shift-JIS bytes, as the backup left them.
constexpr char kDiary[] = "\x93\xFA\x8B\x4C.TXT";
constexpr char kLetter[] = "\x8E\xE8\x8E\x86.TXT";

PtyTerminal::Options session(const test::TempDir& dir) {
  PtyTerminal::Options o;
  o.cwd = (dir.path() / "home/backup").string();
  o.env = {"QX_DRIVES=",
           "HOME=" + (dir.path() / "home").string(),
           "XDG_CONFIG_HOME=",
           "TMP=",
           "TMPDIR=" + dir.path().string(),
           "PATH=/usr/bin:/bin",
           "SHELL=/bin/sh"};
  return o;
}

TEST(JapaneseBackup, ShiftJisNamesAndEveryEncodingReadAsTheUserWroteThem) {
  test::TempDir dir;
  // 今日は晴れ。散歩に行きました。 in EUC-JP; お元気ですか。 in ISO-2022-JP.
  dir.write(std::string("home/backup/") + kDiary,
            "\xBA\xA3\xC6\xFC\xA4\xCF\xC0\xB2\xA4\xEC\xA1\xA3\xBB\xB6\xCA\xE2\xA4\xCB\xB9\xD4"
            "\xA4\xAD\xA4\xDE\xA4\xB7\xA4\xBF\xA1\xA3\n");
  dir.write(std::string("home/backup/") + kLetter,
            "\x1B$B$*855$$G$9$+!#\x1B(B\n");
  PtyTerminal term({"/bin/sh", bin_path("QX.BAT")}, session(dir));
  ASSERT_TRUE(term.wait_for_text("日記    .TXT 今日は晴れ。散歩に行きました。")) << term.screen_text();
  ASSERT_TRUE(term.wait_for_text("手紙    .TXT お元気ですか。")) << term.screen_text();

  // The cursor on the first entry (手紙.TXT, before 日記.TXT in byte order): its host name.
  term.send("\x1bn");
  ASSERT_TRUE(term.wait_for_text("home/backup/手紙.TXT")) << term.screen_text();

  // GRPH+A packs it into the other pane's directory (the same one) under its bytes.
  term.send("\x1b" "a");
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_row() >= 23; })) << term.screen_text();
  term.send("SJ.LZH\r");
  ASSERT_TRUE(term.wait_for_text("SJ      .LZH")) << term.screen_text();
  const std::string archive = dir.read("home/backup/SJ.LZH");
  EXPECT_NE(archive.find(kLetter), std::string::npos);
  test::quit_normally(term);
}

}  // namespace
}  // namespace qx::e2e
