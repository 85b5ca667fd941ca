// Drives, current directories, path limits and bad input.
#include <unistd.h>

#include <filesystem>

#include "dos_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

// Runs the drive table over scratch directories and follows a path both ways, from DOS names to
// the host and back. Each drive has its own current directory, but the process has just one, so
// the tests compare current_path() with the directory of the current drive. The later tests change
// the host behind the table's back, or pass paths that are too long or malformed, and expect a
// plain status or a correct fresh answer.
TEST_F(DosTest, CurrentDirectoryInTheDosForm) {
  dir.mkdir("doc/memo");
  std::string cwd;
  ASSERT_EQ(dos.get_current_dir(0, cwd), kOk);
  EXPECT_EQ(cwd, "A:\\");
  ASSERT_EQ(dos.change_dir("doc\\memo"), kOk);
  ASSERT_EQ(dos.get_current_dir('a', cwd), kOk);
  EXPECT_EQ(cwd, "A:\\DOC\\MEMO");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(host("doc/memo")));
  EXPECT_EQ(dos.change_dir("A:\\NONE"), dos::kPathNotFound);
  EXPECT_EQ(dos.get_current_dir('Q', cwd), dos::kInvalidDrive);
}

TEST_F(DosTest, StartsInTheWorkingDirectoryTranslated) {
  dir.mkdir("work/Sub Dir");
  dos::HostEnvironment env = environment();
  // The starting directory is part of the environment, so it is set before host_dos builds the
  // drives. "Sub Dir" has a space and is therefore reported by its alias.
  env.working_dir = host("work/Sub Dir");
  dos = dos::host_dos(env);
  std::string cwd;
  ASSERT_EQ(dos.get_current_dir(0, cwd), kOk);
  EXPECT_EQ(cwd, "A:\\WORK\\SU689F~2");
}

TEST_F(DosTest, EachDriveKeepsItsCurrentDirectory) {
  dir.mkdir("a/x");
  dir.mkdir("b/y");
  rebuild({{"QX_DRIVES", "A=" + host("a") + ";B=" + host("b") + ";C=" + host("gone")}});
  ASSERT_EQ(dos.change_dir("B:\\Y"), kOk);  // not the current drive: the process stays
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(host("a")));
  std::string cwd;
  ASSERT_EQ(dos.get_current_dir('B', cwd), kOk);
  EXPECT_EQ(cwd, "B:\\Y");
  // Drive numbers start at zero: 1 is B, 2 is C, whose directory does not exist, and 3 is D, which
  // has no entry in QX_DRIVES. Making B current also moves the process into the directory that B
  // remembered.
  ASSERT_EQ(dos.set_current_drive(1), kOk);
  EXPECT_EQ(dos.current_drive(), 1);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(host("b/y")));
  EXPECT_EQ(dos.get_current_dir('C', cwd), dos::kInvalidDrive);  // its directory is missing
  EXPECT_EQ(dos.set_current_drive(2), dos::kInvalidDrive);
  EXPECT_EQ(dos.set_current_drive(3), dos::kInvalidDrive);
  // The remembered directory vanishes while it is in use; the drive then falls back to its root
  // instead of failing.
  std::filesystem::remove(host("b/y"));
  ASSERT_EQ(dos.get_current_dir('B', cwd), kOk);
  EXPECT_EQ(cwd, "B:\\");
}

TEST_F(DosTest, DefaultDrivesAreHomeAndRoot) {
  dos::HostEnvironment env;
  env.variables = {{"HOME", dir.path().string()}};
  env.working_dir = "/usr";
  // Without QX_DRIVES, A is HOME and Z is the host's root. /usr lies outside HOME, so the start is
  // on Z.
  dos::Dos d = dos::host_dos(env);
  std::string cwd;
  ASSERT_EQ(d.get_current_dir(0, cwd), kOk);
  EXPECT_EQ(cwd, "Z:\\USR");
  ASSERT_EQ(d.get_current_dir('A', cwd), kOk);
  EXPECT_EQ(cwd, "A:\\");
}

TEST_F(DosTest, BreakCheckingIsRecorded) {
  EXPECT_FALSE(dos.process().break_checking());  // the tests' stdin is no terminal
  dos.process().set_break_checking(true);
  EXPECT_TRUE(dos.process().break_checking());
}

TEST_F(DosTest, ChangesByOtherProgramsAreSeenAtOnce) {
  dir.write("c/one", "");
  EXPECT_EQ(list("A:\\C\\*.*", 0), (std::vector<std::string>{"ONE"}));
  dir.write("c/two", "");
  // read_all gives "<open failed>" when it cannot open, so the empty string proves that the file
  // made after the first listing was found.
  EXPECT_EQ(read_all("A:\\C\\TWO"), "");
  std::filesystem::remove(host("c/one"));
  EXPECT_EQ(list("A:\\C\\*.*", 0), (std::vector<std::string>{"TWO"}));
}

TEST_F(DosTest, OverLongPathsAreRefused) {
  // Eight-byte directory names: nine of them make a directory path of 84 bytes.
  std::string rel;
  std::string dos_path = "A:";
  for (int i = 0; i < 9; ++i) {
    rel += "dddddddd/";
    dos_path += "\\DDDDDDDD";
  }
  // The directories really exist, so the kPathNotFound below comes from length: 2 + 9 × 9 = 83
  // bytes, or 84 with a closing backslash.
  dir.mkdir(rel);
  EXPECT_EQ(dos.change_dir(dos_path.c_str()), dos::kPathNotFound);
  dos::FindRecord r;
  EXPECT_EQ(dos.find_first((dos_path + "\\*.*").c_str(), 0xFF, r), dos::kPathNotFound);
  std::string longest(200, 'A');
  int h = -1;
  EXPECT_EQ(dos.create(("A:\\" + longest).c_str(), 0, h), dos::kPathNotFound);
  std::string deep = "A:";
  for (int i = 0; i < 20; ++i) deep += "\\DDDDDDDD";
  std::string host;
  EXPECT_EQ(dos.process().host_path(deep.c_str(), host), dos::kPathNotFound);
}

TEST_F(DosTest, BadBytesNeverBreakTheServices) {
  // Several inputs cut a two-byte Shift-JIS character short or use one whose second byte is 0x5C,
  // the code of the backslash, so a scan by single bytes would split them wrongly.
  const char* inputs[] = {"A:\\\x81",   "A:\\\x81\\", "\x81:\\X",   "A:\\\xFF\xFE.\x80", "", "A:",
                          "A:\\..\\..", "A:\\*\\X",   "A:\\a\x01b", "A:\\\x95\x5C"};
  for (const char* in : inputs) {
    std::uint8_t attr = 0;
    int h = -1;
    std::string out;
    dos::FindRecord r;
    // Only that nothing breaks counts here, not the results.
    (void)dos.get_attributes(in, attr);
    (void)dos.find_first(in, 0xFF, r);
    (void)dos.process().host_path(in, out);
    if (dos.create(in, 0, h) == kOk) (void)dos.close(h);
    (void)dos.make_dir(in);
    (void)dos.change_dir(in);
  }
  // Whatever the inputs changed, the current directory must still be answerable.
  std::string cwd;
  EXPECT_EQ(dos.get_current_dir(0, cwd), kOk);
}

}  // namespace
}  // namespace qx::test
