// An image that another program holds is only read; once that program lets it go, the next
// use of the drive takes the lock and writes, on the FAT as the other program left it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "unit/dos/fat/fat_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

using LockReleaseTest = FatTest;

TEST_F(LockReleaseTest, AnImageLetGoIsWrittenAtOnceOnWhatItsHolderWrote) {
  const std::string image = image_2hd();
  mcopy_in(image, host_file("A.TXT", "a"), "::/A.TXT");
  // The holder: another drive on the image, opened first, as a second qx would.
  std::unique_ptr<dos::Drive> holder = dos::host::open_image_drive(6, image, conv);
  ASSERT_NE(holder, nullptr);
  open_drive(image);
  EXPECT_EQ(drive->remove_file("F:\\A.TXT"), dos::kSharingViolation);
  EXPECT_EQ(write_file("F:\\MINE.TXT", "m"), dos::kSharingViolation);

  // The holder writes a file and ends. The image's time is put back, so that only the lock
  // tells the drive that the image is another now.
  struct stat before {};
  ASSERT_EQ(::stat(image.c_str(), &before), 0);
  std::unique_ptr<dos::File> h;
  std::size_t n = 0;
  ASSERT_EQ(holder->create("G:\\THEIRS.TXT", 0, h), kOk);
  ASSERT_EQ(h->write(std::string(3000, 't').data(), 3000, n), kOk);
  ASSERT_EQ(h->close(), kOk);
  h.reset();
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, image.c_str(), times, 0), 0);
  holder.reset();

  EXPECT_EQ(list("F:\\*.*", 0), (std::vector<std::string>{"A.TXT", "THEIRS.TXT"}));
  EXPECT_EQ(write_file("F:\\MINE.TXT", std::string(5000, 'm')), kOk);
  EXPECT_EQ(drive->remove_file("F:\\A.TXT"), kOk);
  // Held by this drive now: locked for anyone else.
  const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  expect_clean(image);
  EXPECT_EQ(read_all("F:\\THEIRS.TXT"), std::string(3000, 't'));
  EXPECT_EQ(read_all("F:\\MINE.TXT"), std::string(5000, 'm'));
}

}  // namespace
}  // namespace qx::test
