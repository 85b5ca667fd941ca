// The rules that no file system changes, applied by the drive table alike for a host drive
// and a drive on an image: a rename or replacement to another drive (17), a rename onto a name
// that is taken or a replacement of a directory (5), a drive letter without a drive (15), the
// volume label that no name reaches, the path limit. Each refusal leaves the files as they were.
#include <gtest/gtest.h>

#include <string>

#include "support/dos_fixture.hpp"
#include "unit/dos/fat/image_builder.hpp"

namespace qx::test {
namespace {

using dos::kOk;

class DriveRulesTest : public ::testing::TestWithParam<char>, public DosFixture {
 protected:
  DriveRulesTest() {
    image = host("disk.img");
    make_2hd(image, "FLOPPY");
    rebuild({{"QX_DRIVES", "A=" + dir.path().string() + ";F=" + image},
             {"QX_LABELS", "A=HOSTDISK"}});
    for (char d : {'A', 'F'}) {
      put(path(d, "R1.TXT"), "one");
      put(path(d, "R2.TXT"), "two");
      EXPECT_EQ(dos.make_dir(path(d, "DIR").c_str()), kOk);
    }
  }
  static std::string path(char drive, const std::string& rest) {
    return std::string(1, drive) + ":\\" + rest;
  }
  void put(const std::string& file, const std::string& bytes) {
    int h = -1;
    ASSERT_EQ(dos.create(file.c_str(), 0, h), kOk) << file;
    std::size_t n = 0;
    ASSERT_EQ(dos.write(h, bytes.data(), bytes.size(), n), kOk);
    ASSERT_EQ(dos.close(h), kOk);
  }
  std::string read(const std::string& file) {
    int h = -1;
    if (dos.open(file.c_str(), dos::ShareMode::compatible, h) != kOk) return "<none>";
    char buffer[64];
    std::size_t n = 0;
    EXPECT_EQ(dos.read(h, buffer, sizeof buffer, n), kOk);
    EXPECT_EQ(dos.close(h), kOk);
    return std::string(buffer, n);
  }

  std::string image;
};

TEST_P(DriveRulesTest, TheTableRefusesAlikeOnEveryKindOfDrive) {
  const char d = GetParam();
  const char other = d == 'A' ? 'F' : 'A';
  const std::string label = d == 'A' ? "HOSTDISK" : "FLOPPY";
  const std::string r1 = path(d, "R1.TXT");
  struct Case {
    const char* what;
    dos::Status result;
    dos::Status expected;
  };
  std::uint8_t attr = 0;
  const Case cases[] = {
      {"rename to another drive", dos.rename(r1.c_str(), path(other, "R1.TXT").c_str()),
       dos::kNotSameDevice},
      {"rename to a drive that is not there", dos.rename(r1.c_str(), "Q:\\R1.TXT"),
       dos::kNotSameDevice},
      {"rename onto a file", dos.rename(r1.c_str(), path(d, "R2.TXT").c_str()),
       dos::kAccessDenied},
      {"rename onto a directory", dos.rename(r1.c_str(), path(d, "DIR").c_str()),
       dos::kAccessDenied},
      {"replace to another drive",
       dos.replace_file(r1.c_str(), path(other, "R2.TXT").c_str()), dos::kNotSameDevice},
      {"replace a directory", dos.replace_file(r1.c_str(), path(d, "DIR").c_str()),
       dos::kAccessDenied},
      {"replace with a directory", dos.replace_file(path(d, "DIR").c_str(), r1.c_str()),
       dos::kAccessDenied},
      {"a missing source", dos.rename(path(d, "NONE.TXT").c_str(), path(d, "X.TXT").c_str()),
       dos::kFileNotFound},
      {"the label as a name", dos.get_attributes(path(d, label).c_str(), attr),
       dos::kFileNotFound},
      {"a path over the limit",
       dos.get_attributes(path(d, std::string(60, 'D') + "\\" + std::string(70, 'F')).c_str(),
                          attr),
       dos::kPathNotFound},
      {"a drive that is not there", dos.get_attributes("Q:\\R1.TXT", attr), dos::kInvalidDrive},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << d << ": " << c.what;
  EXPECT_EQ(read(r1), "one");
  EXPECT_EQ(read(path(d, "R2.TXT")), "two");
  EXPECT_EQ(read(path(other, "R1.TXT")), "one");
  EXPECT_EQ(read(path(other, "R2.TXT")), "two");
  ASSERT_EQ(dos.get_attributes(path(d, "DIR").c_str(), attr), kOk);
  EXPECT_NE(attr & dos::kDirectory, 0);
}

INSTANTIATE_TEST_SUITE_P(HostAndImage, DriveRulesTest, ::testing::Values('A', 'F'));

}  // namespace
}  // namespace qx::test
