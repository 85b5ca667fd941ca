// The configuration files on a real drive: where they are found, the errors when they are
// missing or cannot be opened, and the text-mode forms they come in.
#include <gtest/gtest.h>

#include <string>

#include "config/config_file.hpp"
#include "config/ext_file.hpp"
#include "config/key_file.hpp"
#include "config_fixture.hpp"
#include "dos/errors.hpp"
#include "support/faulty_dos.hpp"

namespace qx {
namespace {

class ConfigFiles : public test::ConfigTest {
 protected:
  void write(std::string_view relative, std::string_view bytes) {
    fixture.dir.write(relative, bytes);
  }
  int read_key() {
    return exit_code_of([&] { read_key_file(qx); });
  }
  int read_ext() {
    return exit_code_of([&] { read_ext_file(qx); });
  }
  std::string first_command() const { return qx.bindings[0].command_text; }
};

// The current directory is wherever the user browses: its own QX.KEY and QX.EXT (which could
// bind the start key, or name a shell as the extraction program) are never read.
TEST_F(ConfigFiles, AreFoundAlongPathOnly) {
  fixture.dir.write("bin/QX.KEY", "A\t*\tfrom PATH\n");
  fixture.dir.write("bin/QX.EXT", "*LHA e\n");
  fixture.dir.write("tree/QX.KEY", "[ST\t*\tfrom the current directory\n");
  fixture.dir.write("tree/QX.EXT", "*SH\n");
  fixture.set_path(fixture.host("bin") + ":/usr/bin:/bin");
  ASSERT_EQ(fixture.dos.change_dir("A:\\TREE"), dos::kOk);
  ASSERT_EQ(read_key(), -1);
  EXPECT_EQ(first_command(), "from PATH");
  ASSERT_EQ(read_ext(), -1);
  EXPECT_STREQ(qx.extract_command, "LHA e");
  // What "$K" and "$e" name, and what "kr" and "er" read.
  EXPECT_EQ(config::find_config_file(qx, "QX.KEY", ""), "A:\\BIN\\QX.KEY");
  EXPECT_EQ(config::find_config_file(qx, "QX.EXT", ""), "A:\\BIN\\QX.EXT");

  fixture.set_path("/usr/bin:/bin");  // nothing along PATH: the tree's files still do not count
  ASSERT_EQ(fixture.dos.change_dir("A:\\TREE"), dos::kOk);
  EXPECT_EQ(read_key(), kExitError);
  EXPECT_TRUE(test::screen_has_row(con, "エラー :ﾌｧｲﾙQX.KEYが無い"));
  con.text_mode_25();
  EXPECT_EQ(read_ext(), kExitError);
  EXPECT_TRUE(test::screen_has_row(con, "エラー :ﾌｧｲﾙQX.EXTが無い"));
}

TEST_F(ConfigFiles, AMissingFileEndsTheProgram) {
  EXPECT_EQ(read_key(), kExitError);
  EXPECT_TRUE(test::screen_has_row(con, "エラー :ﾌｧｲﾙQX.KEYが無い"));
  con.text_mode_25();
  EXPECT_EQ(read_ext(), kExitError);
  EXPECT_TRUE(test::screen_has_row(con, "エラー :ﾌｧｲﾙQX.EXTが無い"));
}

TEST_F(ConfigFiles, AFileThatCannotBeOpenedIsNamedBeforeTheError) {
  write("QX.KEY", "A\t*\tx\n");
  write("QX.EXT", "*LHA e\n");
  test::FaultyDos refusing(fixture.environment());
  refusing.fail_open = {1, dos::kAccessDenied};  // no file can be opened
  Qx refused{refusing, con, clock};
  con.goto_xy(1, 23);  // in the message area
  EXPECT_EQ(exit_code_of([&] { read_key_file(refused); }), kExitError);
  EXPECT_TRUE(test::screen_has_row(con, "ﾌｧｲﾙ:A:\\QX.KEY"));
  EXPECT_TRUE(test::screen_has_row(con, "エラー :ｵｰﾌﾟﾝ"));
  con.text_mode_25();
  con.goto_xy(1, 23);
  EXPECT_EQ(exit_code_of([&] { read_ext_file(refused); }), kExitError);
  EXPECT_TRUE(test::screen_has_row(con, "ﾌｧｲﾙ:A:\\QX.EXT"));
  EXPECT_TRUE(test::screen_has_row(con, "エラー :ｵｰﾌﾟﾝ"));
}

// A UTF-8 file saved with a byte-order mark reads as the same file without it.
TEST_F(ConfigFiles, AByteOrderMarkIsDropped) {
  write("QX.KEY", "\xEF\xBB\xBF:\n\xE8\xAA\xAC\xE6\x98\x8E\nrow 2\nA\t*\tLESS $C\n");
  write("QX.EXT", "\xEF\xBB\xBF*QXLHA e\n.DOC\t1\t0\n");
  ASSERT_EQ(read_key(), -1);
  EXPECT_EQ(first_command(), "LESS $C");
  EXPECT_EQ(std::string(qx.key_help_rows[0].data(), 4), "\x90\xE0\x96\xBE");  // 説明
  ASSERT_EQ(read_ext(), -1);
  EXPECT_STREQ(qx.extract_command, "QXLHA e");
}

TEST_F(ConfigFiles, AFailedReadEndsTheProgramInsteadOfLosingTheRest) {
  std::string key = ":\nrow 1\nrow 2\n";
  while (key.size() < 40000) key += ";\tcomment line\n";
  key += "A\t*\tlast row\n";
  write("QX.KEY", key);
  test::FaultyDos failing(fixture.environment());
  failing.fail_read = {3};  // after the first ones
  Qx faulty{failing, con, clock};
  con.goto_xy(1, 23);
  EXPECT_EQ(exit_code_of([&] { read_key_file(faulty); }), kExitError);
  EXPECT_TRUE(test::screen_has_row(con, "ﾌｧｲﾙ:A:\\QX.KEY"));
  EXPECT_TRUE(test::screen_has_row(con, "エラー :ﾘｰﾄﾞｴﾗｰ"));
}

TEST_F(ConfigFiles, CrLfLfAndCtrlZAllReadTheSame) {
  const std::string key_lines[] = {":", "help row 1", "help row 2", "A\t.TXT\tLESS $C",
                                   "\t*\tVI $C"};
  const std::string ext_lines[] = {"*LHA e", ".DOC\t2\t0\tDOC:"};
  for (const char* line_end : {"\n", "\r\n"}) {
    for (bool ctrl_z : {false, true}) {
      std::string key, ext;
      for (const std::string& l : key_lines) key += l + line_end;
      for (const std::string& l : ext_lines) ext += l + line_end;
      if (ctrl_z) {  // what follows Ctrl-Z is not read
        key +=
            "\x1a"
            "B\t*\tafter Ctrl-Z\n";
        ext +=
            "\x1a"
            ".TXT\t0\t0\n*\n";
      }
      write("QX.KEY", key);
      write("QX.EXT", ext);
      SCOPED_TRACE(std::string(line_end == std::string("\n") ? "LF" : "CR LF") +
                   (ctrl_z ? " Ctrl-Z" : ""));
      ASSERT_EQ(read_key(), -1);
      ASSERT_EQ(read_ext(), -1);
      EXPECT_EQ(std::string(qx.key_help_rows[1].data()), "help row 2" + std::string(70, ' '));
      EXPECT_STREQ(qx.bindings[0].condition, ".TXT");
      EXPECT_EQ(first_command(), "LESS $C");
      EXPECT_STREQ(qx.bindings[1].command_text, "VI $C");
      EXPECT_EQ(qx.bindings[2].code, kEndRow);
      EXPECT_STREQ(qx.extract_command, "LHA e");
      EXPECT_STREQ(qx.ext_rules[0].label, "DOC:");
      EXPECT_EQ(qx.ext_rules[1].mode, 99);
    }
  }
}

TEST_F(ConfigFiles, AKeyFileEndingInCtrlZWithoutALineEndLoads) {
  write("QX.KEY", "A\t*\tLESS $C\r\nB\t*\tVI $C\x1a");
  ASSERT_EQ(read_key(), -1);
  EXPECT_STREQ(qx.bindings[1].command_text, "VI $C");
  EXPECT_EQ(qx.bindings[2].code, kEndRow);
}

TEST_F(ConfigFiles, LinesOfMoreThan1023BytesAreReadInPieces) {
  // The first 1,023 bytes are a comment; the rest of the line is taken as a line of its own.
  write("QX.KEY", ";" + std::string(1022, 'x') + "A\t*\tsecond piece\r\n");
  ASSERT_EQ(read_key(), -1);
  EXPECT_EQ(first_command(), "second piece");
  write("QX.EXT", ";" + std::string(1022, 'x') + "*LHA e\r\n" + ".DOC\t2\t0\t" +
                      std::string(1100, 'l') + "\r\n");
  EXPECT_EQ(read_ext(), kExitError);  // a label of 1,013 bytes does not fit
  EXPECT_TRUE(test::screen_has_row(con, "エラー :ﾌｧｲﾙ QX.EXT over"));
}

TEST_F(ConfigFiles, AUtf8KeyFileIsReadAsShiftJis) {
  write("QX.KEY", ":\n表示 編集\n\nA\t*\tLESS 説明.TXT\n");
  ASSERT_EQ(read_key(), -1);
  EXPECT_EQ(std::string(qx.key_help_rows[0].data()), sjis("表示 編集") + std::string(71, ' '));
  EXPECT_EQ(first_command(), sjis("LESS 説明.TXT"));
}

}  // namespace
}  // namespace qx
