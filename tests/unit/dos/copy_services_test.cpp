// The DOS services that copies are built on: a unique new file, the copy between handles, the
// place of a copy under the original's real name, and the commits.
#include <gtest/gtest.h>

#include <filesystem>

#include "dos_test_util.hpp"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

class CopyServicesTest : public DosTest {
 protected:
  CopyServicesTest() {
    dir.write("long_file_name.txt", "long");
    dir.write("readme.txt", "readme");
    dir.mkdir("SAVE");
    rebuild();
  }
  std::string place_of(const char* original, const char* target_dir, bool& exists) {
    std::string place;
    EXPECT_EQ(dos.copy_place(original, target_dir, place, exists), dos::kOk) << original;
    return place;
  }
  // A copy of `original` made through the handles into `target_dir` and put in its place.
  void copy_into(const char* original, const char* target_dir) {
    int in = -1;
    int out = -1;
    std::string temp;
    ASSERT_EQ(dos.open(original, dos::ShareMode::deny_write, in), dos::kOk);
    ASSERT_EQ(dos.create_unique(target_dir, out, temp), dos::kOk);
    std::uint64_t count = 0;
    ASSERT_EQ(dos.copy_data(in, out, 1 << 20, count), dos::kOk);
    ASSERT_EQ(dos.commit(out), dos::kOk);
    ASSERT_EQ(dos.close(in), dos::kOk);
    ASSERT_EQ(dos.close(out), dos::kOk);
    ASSERT_EQ(dos.place_copy(temp.c_str(), original), dos::kOk);
    ASSERT_EQ(dos.commit_dir(target_dir), dos::kOk);
  }
};

TEST_F(CopyServicesTest, CreateUniqueMakesANewFileEachTime) {
  int first = -1;
  int second = -1;
  std::string a;
  std::string b;
  ASSERT_EQ(dos.create_unique("A:\\SAVE\\", first, a), dos::kOk);
  ASSERT_EQ(dos.create_unique("A:\\SAVE\\", second, b), dos::kOk);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind("A:\\SAVE\\", 0), 0u) << a;
  std::uint8_t attr = 0;
  EXPECT_EQ(dos.get_attributes(a.c_str(), attr), dos::kOk);
  EXPECT_EQ(dos.close(first), dos::kOk);
  EXPECT_EQ(dos.close(second), dos::kOk);
  EXPECT_NE(dos.create_unique("A:\\NOWHERE\\", first, a), dos::kOk);
}

TEST_F(CopyServicesTest, CopyDataCopiesUpToTheEndOfTheSource) {
  dir.write("BIG.BIN", std::string(3 << 20, 'x') + "end");
  int in = -1;
  int out = -1;
  std::string temp;
  ASSERT_EQ(dos.open("A:\\BIG.BIN", dos::ShareMode::compatible, in), dos::kOk);
  ASSERT_EQ(dos.create_unique("A:\\SAVE\\", out, temp), dos::kOk);
  std::uint64_t count = 0;
  ASSERT_EQ(dos.copy_data(in, out, 1 << 20, count), dos::kOk);
  EXPECT_EQ(count, 1u << 20);
  ASSERT_EQ(dos.copy_data(in, out, 8 << 20, count), dos::kOk);
  EXPECT_EQ(count, (2u << 20) + 3);
  // The plain block copy says the same.
  std::uint32_t at = 0;
  ASSERT_EQ(dos.seek(in, 0, dos::SeekOrigin::start, at), dos::kOk);
  ASSERT_EQ(dos.seek(out, 0, dos::SeekOrigin::start, at), dos::kOk);
  ASSERT_EQ(dos.Dos::copy_data(in, out, 8 << 20, count), dos::kOk);
  EXPECT_EQ(count, (3u << 20) + 3);
  EXPECT_EQ(dos.close(in), dos::kOk);
  EXPECT_EQ(dos.close(out), dos::kOk);
  EXPECT_EQ(read_all(temp.c_str()), std::string(3 << 20, 'x') + "end");
}

TEST_F(CopyServicesTest, ACopyTakesTheOriginalsRealName) {
  bool exists = true;
  EXPECT_EQ(place_of("A:\\LO0354~1.TXT", "A:\\SAVE\\", exists), "A:\\SAVE\\LO0354~1.TXT");
  EXPECT_FALSE(exists);
  copy_into("A:\\LO0354~1.TXT", "A:\\SAVE\\");
  copy_into("A:\\README.TXT", "A:\\SAVE\\");
  EXPECT_EQ(dir.read("SAVE/long_file_name.txt"), "long");
  EXPECT_EQ(dir.read("SAVE/readme.txt"), "readme");
  EXPECT_EQ(place_of("A:\\LO0354~1.TXT", "A:\\SAVE\\", exists), "A:\\SAVE\\LO0354~1.TXT");
  EXPECT_TRUE(exists);
  // Again: the copy replaces the file of that real name, and nothing else is left.
  dir.write("long_file_name.txt", "newer");
  copy_into("A:\\LO0354~1.TXT", "A:\\SAVE\\");
  EXPECT_EQ(dir.read("SAVE/long_file_name.txt"), "newer");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "SAVE"), {}), 2);
}

TEST_F(CopyServicesTest, AnAliasNamesOnlyItsOwnRealNameAsAPlace) {
  // LO0354~1.TXT in SAVE is another long name (its hash is the same): a copy of
  // long_file_name.txt does not replace it.
  dir.write("SAVE/long_file_567109.txt", "other");
  rebuild();
  bool exists = true;
  place_of("A:\\LO0354~1.TXT", "A:\\SAVE\\", exists);
  EXPECT_FALSE(exists);
  copy_into("A:\\LO0354~1.TXT", "A:\\SAVE\\");
  EXPECT_EQ(dir.read("SAVE/long_file_567109.txt"), "other");
  EXPECT_EQ(dir.read("SAVE/long_file_name.txt"), "long");
  // An 8.3 name that is its real name finds the entry of that name, whatever its case.
  dir.write("SAVE/README.TXT", "old");
  rebuild();
  EXPECT_EQ(place_of("A:\\README.TXT", "A:\\SAVE\\", exists), "A:\\SAVE\\README.TXT");
  EXPECT_TRUE(exists);
}

TEST_F(CopyServicesTest, PlaceCopyNeverReplacesADirectory) {
  dir.mkdir("SAVE/readme.txt");
  rebuild();
  int out = -1;
  std::string temp;
  ASSERT_EQ(dos.create_unique("A:\\SAVE\\", out, temp), dos::kOk);
  ASSERT_EQ(dos.close(out), dos::kOk);
  EXPECT_EQ(dos.place_copy(temp.c_str(), "A:\\README.TXT"), dos::kAccessDenied);
  EXPECT_TRUE(fs::is_directory(dir.path() / "SAVE/readme.txt"));
}

TEST_F(CopyServicesTest, AFileMovedUnderItsOwnNameKeepsItsRealName) {
  EXPECT_EQ(dos.rename("A:\\LO0354~1.TXT", "A:\\SAVE\\LO0354~1.TXT"), dos::kOk);
  EXPECT_EQ(dir.read("SAVE/long_file_name.txt"), "long");
  // A new name is the name given.
  EXPECT_EQ(dos.rename("A:\\README.TXT", "A:\\SAVE\\OTHER.TXT"), dos::kOk);
  EXPECT_EQ(dir.read("SAVE/OTHER.TXT"), "readme");
}

}  // namespace
}  // namespace qx::test
