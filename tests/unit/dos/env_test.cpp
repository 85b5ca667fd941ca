// The DOS view of the environment and the search along PATH.
#include "dos_test_util.hpp"

namespace qx::test {
namespace {

// Sets host variables, rebuilds the drives and reads the result through dos.process(), which turns
// host paths and UTF-8 text into DOS paths and Shift-JIS. The path search uses that translated
// PATH, so the tests also cover how a directory and a file name are joined.
TEST_F(DosTest, EnvironmentInTheDosView) {
  dir.mkdir("bin");
  dir.mkdir("long directory");
  rebuild({{"PATH", host("bin") + ":/nowhere/outside:" + host("long directory")},
           {"EDITOR_HOME", host("bin")},
           {"GREETING", "\xE3\x81\x93\xE3\x82\x93"},  // こん in UTF-8
           {"MIXED", "a:b"}});
  EXPECT_EQ(dos.process().get_env("TMP"), "A:\\TMP\\");
  // The colons become semicolons, and /nowhere/outside is dropped because it is on no drive.
  EXPECT_EQ(dos.process().get_env("PATH"), "A:\\BIN;A:\\LO8D31~1");
  EXPECT_EQ(dos.process().get_env("EDITOR_HOME"), "A:\\BIN");
  EXPECT_EQ(dos.process().get_env("GREETING"), "\x82\xB1\x82\xF1");
  EXPECT_EQ(dos.process().get_env("MIXED"), "a:b");
  EXPECT_EQ(dos.process().get_env("NOT_SET"), std::nullopt);
}

TEST_F(DosTest, FindOnPathLooksAlongPathOnly) {
  dir.write("bin/QX.KEY", "path");
  dir.write("etc/qx.ext", "ext");
  dir.write("tree/QX.KEY", "here");
  dir.write("tree/QX.EXT", "here");
  rebuild({{"PATH", host("bin") + ":" + host("etc")}});
  ASSERT_EQ(dos.change_dir("A:\\TREE"), dos::kOk);
  EXPECT_EQ(dos.process().find_on_path("QX.KEY"), "A:\\BIN\\QX.KEY");
  // The host's name is in lower case; the match ignores case and the answer is in capitals.
  EXPECT_EQ(dos.process().find_on_path("qx.ext"), "A:\\ETC\\QX.EXT");
  EXPECT_EQ(dos.process().find_on_path("NONE.KEY"), std::nullopt);
  rebuild({{"PATH", host("etc")}});
  ASSERT_EQ(dos.change_dir("A:\\TREE"), dos::kOk);
  EXPECT_EQ(dos.process().find_on_path("QX.KEY"), std::nullopt);  // not the current directory's
}

TEST_F(DosTest, DirectoriesEndingInA5CTrailByteKeepTheirSeparator) {
  const std::string so = "\xE3\x82\xBD";  // 0x83 0x5C in Shift-JIS
  dir.write(so + "/qx.key", "key");
  rebuild({{"PATH", host(so)}, {"WORK", host(so) + "/"}});
  EXPECT_EQ(dos.process().get_env("WORK"), "A:\\\x83\x5C\\");
  // The final 0x5C belongs to the character, not to the path. Taking it for a separator would
  // leave out the backslash before QX.KEY.
  EXPECT_EQ(dos.process().find_on_path("QX.KEY"), "A:\\\x83\x5C\\QX.KEY");
  dir.write(so + "/QX.EXT", "ext");
  EXPECT_EQ(dos.process().find_on_path("QX.EXT"), "A:\\\x83\x5C\\QX.EXT");
}

}  // namespace
}  // namespace qx::test
