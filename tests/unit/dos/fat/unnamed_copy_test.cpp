// A copy's file on an image has no entry until it is placed and its clusters are held in
// memory only: cut short at any moment, even by SIGKILL, it leaves the image as it was, and
// fsck.fat finds it clean (no file, no lost clusters).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include "support/child_process.hpp"
#include "unit/dos/fat/fat_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

class UnnamedCopyTest : public SmallImageTest {
 protected:
  // A copy begun in `dir` with these bytes, its handle still open.
  int begin(const char* in, const std::string& bytes, std::string& path) {
    int h = -1;
    EXPECT_EQ(files.create_unique(in, dos::kNewFileBits, h, path), kOk);
    std::size_t n = 0;
    EXPECT_EQ(files.write(h, bytes.data(), bytes.size(), n), kOk);
    EXPECT_EQ(n, bytes.size());
    return h;
  }
  std::vector<std::string> everything() {
    std::vector<std::string> names = list("F:\\*.*", 0x16);
    for (const std::string& name : list("F:\\DIR\\*.*", 0x16)) names.push_back("DIR\\" + name);
    return names;
  }
};

TEST_F(UnnamedCopyTest, ACopyKilledHalfWayLeavesTheImageAsItWas) {
  const std::vector<std::string> before = everything();
  const std::uint64_t free_before = free_clusters();
  // Killed outright while written, or closed but not yet placed, or closed with its attributes
  // and date given: it never had an entry.
  for (int stage = 0; stage < 3; ++stage) {
    const int end = in_child([this, stage] {
      std::string temp;
      const int h = begin("F:\\DIR\\", std::string(600 * 1024, 'h'), temp);
      if (list("F:\\DIR\\*.*", 0x16).size() != 2) return 1;  // "." and ".." alone
      if (stage > 0 && files.close(h) != kOk) return 2;
      if (stage > 1 && drive->set_attributes(temp.c_str(), dos::kArchive | dos::kHidden) != kOk) {
        return 3;
      }
      raise(SIGKILL);
      return 4;
    });
    EXPECT_EQ(end, -SIGKILL) << stage;
    files.clear();
    drive.reset();
    open_drive(image);
    EXPECT_EQ(everything(), before) << stage;
    EXPECT_EQ(free_clusters(), free_before) << stage;
    EXPECT_EQ(read_all("F:\\OLD.TXT"), std::string(3000, 'o'));
    expect_clean();
  }
}

TEST_F(UnnamedCopyTest, AnUnplacedCopyIsNowhereButUnderItsPath) {
  const std::uint64_t free_before = free_clusters();
  std::string temp;
  const int h = begin("F:\\DIR\\", std::string(5000, 'n'), temp);
  EXPECT_EQ(temp.rfind("F:\\DIR\\QX", 0), 0u) << temp;
  EXPECT_EQ(list("F:\\DIR\\*.*", 0), std::vector<std::string>{});
  // Its clusters count as taken while they are held.
  EXPECT_EQ(free_clusters(), free_before - 5);
  int r = -1;
  EXPECT_EQ(files.open(temp.c_str(), dos::ShareMode::compatible, r), dos::kSharingViolation);
  EXPECT_EQ(drive->remove_file(temp.c_str()), dos::kSharingViolation);
  ASSERT_EQ(files.set_file_time(h, 0x2A21, 0x6000), kOk);
  ASSERT_EQ(files.close(h), kOk);
  EXPECT_EQ(read_all(temp.c_str()), std::string(5000, 'n'));
  ASSERT_EQ(drive->set_attributes(temp.c_str(), dos::kArchive | dos::kReadOnly), kOk);
  std::uint8_t attr = 0;
  ASSERT_EQ(drive->get_attributes(temp.c_str(), attr), kOk);
  EXPECT_EQ(attr, dos::kArchive | dos::kReadOnly);
  // A rename needs a free name; placed, it has its attributes and date.
  EXPECT_EQ(drive->rename(temp.c_str(), "F:\\OLD.TXT"), dos::kAccessDenied);
  ASSERT_EQ(drive->rename(temp.c_str(), "F:\\DIR\\NEW.TXT"), kOk);
  EXPECT_EQ(drive->get_attributes(temp.c_str(), attr), dos::kFileNotFound);
  ASSERT_EQ(drive->get_attributes("F:\\DIR\\NEW.TXT", attr), kOk);
  EXPECT_EQ(attr, dos::kArchive | dos::kReadOnly);
  ASSERT_EQ(files.open("F:\\DIR\\NEW.TXT", dos::ShareMode::compatible, r), kOk);
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  ASSERT_EQ(files.get_file_time(r, date, time), kOk);
  EXPECT_EQ(date, 0x2A21);
  EXPECT_EQ(time, 0x6000);
  ASSERT_EQ(files.close(r), kOk);
  EXPECT_EQ(read_all("F:\\DIR\\NEW.TXT"), std::string(5000, 'n'));
  EXPECT_EQ(free_clusters(), free_before - 5);
  expect_clean();
}

TEST_F(UnnamedCopyTest, HeldClustersAreTakenByNoOtherFile) {
  const std::uint64_t free_before = free_clusters();
  std::string a;
  std::string c;
  const int ha = begin("F:\\", std::string(4000, 'a'), a);
  ASSERT_EQ(write_file("F:\\DIR\\B.TXT", std::string(4000, 'b')), kOk);
  ASSERT_EQ(drive->make_dir("F:\\DIR\\SUB"), kOk);
  const int hc = begin("F:\\DIR\\", std::string(4000, 'c'), c);
  std::size_t n = 0;
  ASSERT_EQ(files.write(ha, std::string(2000, 'A').data(), 2000, n), kOk);  // grows after them
  ASSERT_EQ(files.close(ha), kOk);
  ASSERT_EQ(files.close(hc), kOk);
  ASSERT_EQ(drive->replace_file(a.c_str(), "F:\\OLD.TXT"), kOk);
  ASSERT_EQ(drive->place_copy(c.c_str(), dos::CopyName{"C.TXT", "C.TXT", true}), kOk);
  EXPECT_EQ(read_all("F:\\OLD.TXT"), std::string(4000, 'a') + std::string(2000, 'A'));
  EXPECT_EQ(read_all("F:\\DIR\\B.TXT"), std::string(4000, 'b'));
  EXPECT_EQ(read_all("F:\\DIR\\C.TXT"), std::string(4000, 'c'));
  // OLD.TXT's three clusters came back; six, four, four and the directory's one are taken.
  EXPECT_EQ(free_clusters(), free_before + 3 - 6 - 4 - 4 - 1);
  expect_clean();
}

TEST_F(UnnamedCopyTest, ACopyThatFindsTheDiskFullGivesEverythingBack) {
  const std::uint64_t free_before = free_clusters();
  std::string temp;
  int h = -1;
  ASSERT_EQ(files.create_unique("F:\\DIR\\", dos::kNewFileBits, h, temp), kOk);
  const std::string block(64 * 1024, 'f');
  dos::Status error = kOk;
  std::size_t n = block.size();
  while (error == kOk && n == block.size()) error = files.write(h, block.data(), block.size(), n);
  EXPECT_EQ(free_clusters(), 0u);
  // A second copy finds no room; the first one removed, every cluster is free again.
  std::string other;
  const int h2 = begin("F:\\", "", other);
  EXPECT_EQ(files.write(h2, "x", 1, n), dos::kDiskFull);
  ASSERT_EQ(files.close(h2), kOk);
  ASSERT_EQ(files.close(h), kOk);
  ASSERT_EQ(drive->remove_file(temp.c_str()), kOk);
  ASSERT_EQ(drive->remove_file(other.c_str()), kOk);
  EXPECT_EQ(drive->remove_file(temp.c_str()), dos::kFileNotFound);
  EXPECT_EQ(free_clusters(), free_before);
  EXPECT_EQ(everything(), (std::vector<std::string>{"OLD.TXT", "DIR", "DIR\\.", "DIR\\.."}));
  expect_clean();
}

TEST_F(UnnamedCopyTest, AChangeByAnotherProgramEndsTheHold) {
  std::string temp;
  const int h = begin("F:\\", std::string(3000, 'n'), temp);
  ASSERT_EQ(files.close(h), kOk);
  // An emulator that takes no lock writes a file meanwhile, perhaps into the held clusters.
  mcopy_in(image, host_file("THEIRS.TXT", std::string(5000, 't')), "::/THEIRS.TXT");
  timespec times[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, image.c_str(), times, 0), 0);
  EXPECT_EQ(drive->replace_file(temp.c_str(), "F:\\OLD.TXT"), dos::kAccessDenied);
  ASSERT_EQ(drive->remove_file(temp.c_str()), kOk);
  EXPECT_EQ(read_all("F:\\OLD.TXT"), std::string(3000, 'o'));
  EXPECT_EQ(read_all("F:\\THEIRS.TXT"), std::string(5000, 't'));
  expect_clean();
}

}  // namespace
}  // namespace qx::test
