// A file qx makes is no more readable than its source: a copy, a move to another drive and a
// copy out of a disk image take the source's permission bits (the image file's for a file of
// an image), less what the umask forbids; the DIR_HEAD.QX that "wr" writes keeps the old one's.
#include <sys/stat.h>

#include "fileops_test.hpp"
#include "unit/dos/fat/image_builder.hpp"

namespace qx::test {
namespace {

// The process's umask for the life of the object.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

class NewFileBitsTest : public FileOpsTest {
 protected:
  mode_t bits(const std::string& relative) const {
    struct stat st {};
    EXPECT_EQ(::lstat((fx.dir.path() / relative).c_str(), &st), 0) << relative;
    return st.st_mode & 07777;
  }
  void make(const std::string& relative, mode_t mode) {
    fx.dir.write(relative, "bytes of " + relative);
    ASSERT_EQ(::chmod((fx.dir.path() / relative).c_str(), mode), 0);
  }
};

TEST_F(NewFileBitsTest, ACopyOrAMoveTakesTheSourcesBitsLessTheUmask) {
  const struct {
    mode_t source;
    mode_t mask;
    const char* line;  // of DOC/F.TXT
    const char* made;
    mode_t expected;
  } cases[] = {
      {0600, 022, "co A:\\DOC\\F.TXT A:\\OUT\\", "OUT/F.TXT", 0600},
      {0640, 022, "co A:\\DOC\\F.TXT A:\\OUT\\", "OUT/F.TXT", 0640},
      {0666, 022, "co A:\\DOC\\F.TXT A:\\OUT\\", "OUT/F.TXT", 0644},
      {0755, 027, "co A:\\DOC\\F.TXT A:\\OUT\\", "OUT/F.TXT", 0750},
      {0644, 077, "co A:\\DOC\\F.TXT A:\\OUT\\", "OUT/F.TXT", 0600},
      {0400, 022, "co A:\\DOC\\F.TXT A:\\OUT\\", "OUT/F.TXT", 0400},  // read-only stays so
      {0600, 022, "mo A:\\DOC\\F.TXT B:\\", "BD/F.TXT", 0600},          // copied, then deleted
      {0600, 022, "co A:\\DOC\\F.TXT A:\\WIDE\\", "WIDE/F.TXT", 0600},  // over a 0666 file
  };
  fx.dir.mkdir("OUT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SCOPED_TRACE(c.source);
    fs::remove(fx.dir.path() / c.made);
    make("WIDE/F.TXT", 0666);
    make("DOC/F.TXT", c.source);
    start();
    {
      Umask mask(c.mask);
      EXPECT_EQ(run(c.line), Flow::next) << messages();
    }
    EXPECT_EQ(fx.dir.read(c.made), "bytes of DOC/F.TXT");
    EXPECT_EQ(bits(c.made), c.expected);
  }
}

TEST_F(NewFileBitsTest, WrKeepsTheBitsOfTheDescriptionFileItReplaces) {
  fx.dir.write("DOC/A.TXT", "a");
  Umask mask(022);
  for (mode_t old : {0600, 0640, 0644}) {
    SCOPED_TRACE(old);
    make("DOC/DIR_HEAD.QX", old);
    start("A:\\DOC\\");
    EXPECT_EQ(run("wr"), Flow::next) << messages();
    EXPECT_NE(fx.dir.read("DOC/DIR_HEAD.QX").find("A       .TXT"), std::string::npos);
    EXPECT_EQ(bits("DOC/DIR_HEAD.QX"), old);
  }
  // A first one is made as any new file is.
  fs::remove(fx.dir.path() / "DOC/DIR_HEAD.QX");
  start("A:\\DOC\\");
  EXPECT_EQ(run("wr"), Flow::next) << messages();
  EXPECT_EQ(bits("DOC/DIR_HEAD.QX"), 0644);
}

// A file copied out of an image is as readable as the image file is.
TEST_F(NewFileBitsTest, ACopyOutOfAnImageTakesTheImageFilesBits) {
  const std::string image = fx.host("disk.hdm");
  make_2hd(image, "FLOPPY");
  fx.dir.write("in/README.TXT", "read me");
  mcopy_in(image, fx.host("in/README.TXT"), "::/README.TXT");
  ASSERT_EQ(::chmod(image.c_str(), 0600), 0);
  fx.rebuild({{"QX_DRIVES", drives(";F=" + image)}});
  rebuild_on(fx.dos, clock);
  Umask mask(022);
  EXPECT_EQ(run("co F:\\README.TXT A:\\"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("README.TXT"), "read me");
  EXPECT_EQ(bits("README.TXT"), 0600);
}

}  // namespace
}  // namespace qx::test
