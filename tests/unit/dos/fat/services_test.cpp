// The services of copies and walks on a drive on an image: new files only and unique names,
// a file replaced in one step, the place of a copy, removal of what a search found, commits;
// fsck.fat checks the image after the changes.
#include "unit/dos/fat/fat_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

class ServicesTest : public SmallImageTest {
 protected:
  // The name a copy of the file `path` takes (of any drive: only the name counts here).
  dos::CopyName named(const char* path) {
    dos::CopyName name;
    EXPECT_EQ(drive->copy_name(path, name), kOk);
    return name;
  }
  // A new file under a unique name in `dir` with these bytes; its path.
  std::string unique_file(const char* in, const std::string& bytes) {
    int h = -1;
    std::string path;
    EXPECT_EQ(files.create_unique(in, dos::kNewFileBits, h, path), kOk);
    std::size_t n = 0;
    EXPECT_EQ(files.write(h, bytes.data(), bytes.size(), n), kOk);
    EXPECT_EQ(files.commit(h), kOk);
    EXPECT_EQ(files.close(h), kOk);
    return path;
  }
};

TEST_F(ServicesTest, NewFilesOnlyAndUniqueNames) {
  int h = -1;
  EXPECT_EQ(files.create_new("F:\\OLD.TXT", 0, h), dos::kFileExists);
  EXPECT_EQ(files.create_new("F:\\DIR", 0, h), dos::kFileExists);
  ASSERT_EQ(files.create_new("F:\\NEW.TXT", 0, h), kOk);
  ASSERT_EQ(files.close(h), kOk);
  const std::string a = unique_file("F:\\DIR\\", "a");
  const std::string b = unique_file("F:\\DIR\\", "b");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind("F:\\DIR\\QX", 0), 0u) << a;
  EXPECT_EQ(read_all(a.c_str()), "a");
  std::string none;
  EXPECT_EQ(files.create_unique("F:\\NONE\\", dos::kNewFileBits, h, none), dos::kPathNotFound);
  expect_clean();
}

TEST_F(ServicesTest, AFileIsReplacedInOneStepAndTheOldClustersAreFreed) {
  const std::uint64_t before = free_clusters();
  const std::string temp = unique_file("F:\\DIR\\", "new");
  // Across directories; the old file's three clusters come back, the new file took one.
  ASSERT_EQ(drive->replace_file(temp.c_str(), "F:\\OLD.TXT"), kOk);
  EXPECT_EQ(read_all("F:\\OLD.TXT"), "new");
  EXPECT_EQ(list("F:\\DIR\\*.*", 0), std::vector<std::string>{});
  EXPECT_EQ(free_clusters(), before + 3 - 1);
  // A missing target is a rename; a directory or the root never a target (another drive is
  // the drive table's to refuse: drive_rules_test).
  const std::string other = unique_file("F:\\", "other");
  EXPECT_EQ(drive->replace_file(other.c_str(), "F:\\DIR"), dos::kAccessDenied);
  EXPECT_EQ(drive->replace_file("F:\\DIR", "F:\\OLD.TXT"), dos::kAccessDenied);
  ASSERT_EQ(drive->replace_file(other.c_str(), "F:\\DIR\\MOVED.TXT"), kOk);
  EXPECT_EQ(read_all("F:\\DIR\\MOVED.TXT"), "other");
  // An open file is neither replaced nor the replacement.
  int h = -1;
  ASSERT_EQ(files.open("F:\\OLD.TXT", dos::ShareMode::compatible, h), kOk);
  EXPECT_EQ(drive->replace_file("F:\\DIR\\MOVED.TXT", "F:\\OLD.TXT"), dos::kSharingViolation);
  ASSERT_EQ(files.close(h), kOk);
  EXPECT_EQ(list("F:\\*.*", dos::kDirectory), (std::vector<std::string>{"OLD.TXT", "DIR"}));
  expect_clean();
}

TEST_F(ServicesTest, TheCopysPlaceIsTheEntryOfTheOriginals83Name) {
  std::string place;
  bool exists = true;
  // The original may be on any drive: only its name counts.
  ASSERT_EQ(drive->copy_place(named("A:\\DOC\\LONG_F~1.TXT"), "F:\\DIR\\", place, exists), kOk);
  EXPECT_EQ(place, "F:\\DIR\\LONG_F~1.TXT");
  EXPECT_FALSE(exists);
  ASSERT_EQ(drive->copy_place(named("A:\\old.txt"), "F:\\", place, exists), kOk);
  EXPECT_EQ(place, "F:\\OLD.TXT");
  EXPECT_TRUE(exists);
  EXPECT_EQ(drive->copy_place(named("A:\\X.TXT"), "F:\\NONE\\", place, exists), dos::kPathNotFound);
  // The copy made beside goes into that place, a new entry or over the file there.
  ASSERT_EQ(drive->place_copy(unique_file("F:\\DIR\\", "one").c_str(), named("A:\\DOC\\LONG_F~1.TXT")),
            kOk);
  EXPECT_EQ(read_all("F:\\DIR\\LONG_F~1.TXT"), "one");
  ASSERT_EQ(drive->place_copy(unique_file("F:\\", "two").c_str(), named("B:\\OLD.TXT")), kOk);
  EXPECT_EQ(read_all("F:\\OLD.TXT"), "two");
  EXPECT_EQ(list("F:\\*.*", dos::kDirectory), (std::vector<std::string>{"OLD.TXT", "DIR"}));
  expect_clean();
}

TEST_F(ServicesTest, ASearchRemovesWhatItFound) {
  ASSERT_EQ(drive->make_dir("F:\\DIR\\EMPTY"), kOk);
  ASSERT_EQ(drive->make_dir("F:\\DIR\\FULL"), kOk);
  ASSERT_EQ(write_file("F:\\DIR\\FULL\\IN.TXT", "in"), kOk);
  ASSERT_EQ(write_file("F:\\DIR\\RO.TXT", "ro", dos::kReadOnly), kOk);
  ASSERT_EQ(drive->make_dir("F:\\DIR\\CWD"), kOk);
  ASSERT_EQ(drive->change_dir("F:\\DIR\\CWD", false), kOk);
  struct Expect {
    const char* name;
    dos::Status result;
  };
  const Expect expected[] = {{".", dos::kAccessDenied},
                             {"..", dos::kAccessDenied},
                             {"EMPTY", kOk},
                             {"FULL", dos::kAccessDenied},
                             {"RO.TXT", kOk},
                             {"CWD", dos::kCurrentDirectory}};
  dos::FindRecord r;
  r.detail = dos::FindDetail::kinds;
  std::size_t i = 0;
  for (dos::Status e = drive->find_first("F:\\DIR\\*.*", 0x16, r); e == kOk; e = drive->find_next(r)) {
    ASSERT_LT(i, std::size(expected));
    EXPECT_STREQ(r.name, expected[i].name);
    EXPECT_EQ(drive->remove_found(r), expected[i].result) << r.name;
    if (expected[i].result == kOk) {
      EXPECT_EQ(drive->remove_found(r), kOk) << "gone already";
    }
    ++i;
  }
  EXPECT_EQ(i, std::size(expected));
  ASSERT_EQ(drive->change_dir("F:\\", false), kOk);
  EXPECT_EQ(list("F:\\DIR\\*.*", 0x16), (std::vector<std::string>{".", "..", "FULL", "CWD"}));
  EXPECT_EQ(drive->remove_found(dos::FindRecord{}), dos::kAccessDenied);
  expect_clean();
}

TEST_F(ServicesTest, CommitsFlushWhatIsOnTheDisk) {
  int h = -1;
  ASSERT_EQ(files.open("F:\\OLD.TXT", dos::ShareMode::compatible, h), kOk);
  EXPECT_EQ(files.commit(h), kOk);
  ASSERT_EQ(files.close(h), kOk);
  EXPECT_EQ(files.commit(h), dos::kInvalidHandle);
  EXPECT_EQ(drive->commit_dir("F:\\DIR"), kOk);
  EXPECT_EQ(drive->commit_dir("F:\\"), kOk);
  EXPECT_EQ(drive->commit_dir("F:\\OLD.TXT"), dos::kPathNotFound);
  EXPECT_EQ(drive->commit_dir("F:\\NONE"), dos::kPathNotFound);
}

}  // namespace
}  // namespace qx::test
