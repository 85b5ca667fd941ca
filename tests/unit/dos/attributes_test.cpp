// Attribute bytes: defaults without the extended attribute, round trips, read-only.
#include <sys/stat.h>
#include <sys/xattr.h>

#include "dos_test_util.hpp"

namespace qx::test {
namespace {

using dos::kArchive;
using dos::kDirectory;
using dos::kHidden;
using dos::kOk;
using dos::kReadOnly;
using dos::kSystem;

std::string xattr_of(const std::string& path) {
  char value[32];
  ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
  return n < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(n));
}

TEST_F(DosTest, DefaultsWithoutTheExtendedAttribute) {
  dir.write("plain.txt", "");
  dir.write(".profile", "");
  dir.write("DIR_HEAD.QX", "");
  dir.mkdir("sub");
  dir.mkdir(".cache");
  dir.write("ro.txt", "");
  chmod(host("ro.txt").c_str(), 0444);
  struct Case {
    const char* path;
    std::uint8_t attr;
  };
  // Nothing has set attributes here, so each byte follows from name, type and mode. A leading dot
  // means hidden and takes the archive bit away, while mode 0444 adds read-only beside it. The
  // names with a tilde are the DOS aliases of .profile and .cache.
  const Case cases[] = {
      {"A:\\PLAIN.TXT", kArchive},
      {"A:\\PR73AC~7", kHidden},
      {"A:\\DIR_HEAD.QX", kHidden | kSystem},
      {"A:\\SUB", kDirectory},
      {"A:\\CA9C69~2", kDirectory | kHidden},
      {"A:\\RO.TXT", kArchive | kReadOnly},
      {"A:\\", kDirectory},
  };
  for (const Case& c : cases) {
    std::uint8_t attr = 0;
    ASSERT_EQ(dos.get_attributes(c.path, attr), kOk) << c.path;
    EXPECT_EQ(attr, c.attr) << c.path;
  }
}

TEST_F(DosTest, AttributesRoundTrip) {
  dir.write("f.txt", "");
  dir.mkdir("d");
  const std::uint8_t values[] = {0,
                                 kHidden,
                                 kSystem | kHidden,
                                 kReadOnly | kArchive,
                                 kArchive,
                                 kReadOnly,
                                 kHidden | kSystem | kArchive | kReadOnly};
  for (std::uint8_t v : values) {
    ASSERT_EQ(dos.set_attributes("A:\\F.TXT", v), kOk);
    std::uint8_t back = 0;
    ASSERT_EQ(dos.get_attributes("A:\\f.txt", back), kOk);
    EXPECT_EQ(back, v);
    // The same value goes to a directory, where the read-only bit is dropped: kReadOnly | kArchive
    // reads back as kArchive | kDirectory.
    ASSERT_EQ(dos.set_attributes("A:\\D", v | kDirectory), kOk);
    ASSERT_EQ(dos.get_attributes("A:\\D", back), kOk);
    EXPECT_EQ(back, (v & ~kReadOnly) | kDirectory) << "a directory's permissions stay";
  }
  // The last value of the loop is still in force, so its order matters. 0x26 is hidden 0x02,
  // system 0x04 and archive 0x20; read-only is missing from the text because the mode bits carry
  // it, as the stat below shows.
  EXPECT_EQ(xattr_of(host("f.txt")), "0x26");
  struct stat st {};
  stat(host("f.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(dos.set_attributes("A:\\F.TXT", kArchive), kOk);
  stat(host("f.txt").c_str(), &st);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

TEST_F(DosTest, DefaultAttributesAreNotWritten) {
  dir.write("g.txt", "");
  ASSERT_EQ(dos.set_attributes("A:\\G.TXT", kArchive), kOk);
  EXPECT_EQ(xattr_of(host("g.txt")), "<none>");
  // Zero differs from a plain file's default, so it has to be stored; without the attribute the
  // file would read back as kArchive.
  ASSERT_EQ(dos.set_attributes("A:\\G.TXT", 0), kOk);
  EXPECT_EQ(xattr_of(host("g.txt")), "0x0");
}

TEST_F(DosTest, AttributesAreReadFromTheExtendedAttribute) {
  dir.write("x.txt", "");
  ASSERT_EQ(setxattr(host("x.txt").c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);
  dos::FindRecord r;
  ASSERT_EQ(dos.find_first("A:\\X.TXT", 0xFF, r), kOk);
  EXPECT_EQ(r.attr, kHidden);
  // The length is that of the text without its terminating null. Changing the value between two
  // searches of one name shows that the second search does not repeat the first one's answer.
  ASSERT_EQ(setxattr(host("x.txt").c_str(), "user.DOSATTRIB", "0x24", 4, 0), 0);  // ctime moves
  ASSERT_EQ(dos.find_first("A:\\X.TXT", 0xFF, r), kOk);
  EXPECT_EQ(r.attr, kSystem | kArchive);
}

TEST_F(DosTest, ReadOnlyFilesAreNotDeletedOrEmptied) {
  dir.write("keep.txt", "data");
  ASSERT_EQ(dos.set_attributes("A:\\KEEP.TXT", kReadOnly), kOk);
  int h = -1;
  EXPECT_EQ(dos.remove_file("A:\\KEEP.TXT"), dos::kAccessDenied);
  // Creating over an existing name would empty it, so the refusal must come before the file is
  // touched; the read below proves that the data survived.
  EXPECT_EQ(dos.create("A:\\KEEP.TXT", 0, h), dos::kAccessDenied);
  EXPECT_EQ(dir.read("keep.txt"), "data");
}

}  // namespace
}  // namespace qx::test
