// The file operations between host drives and a drive on a 2HD floppy image (F:): copies and
// moves both ways and within the image, deletion, tree removal and measurement; fsck.fat finds
// the image clean after each.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "fileops/tree.hpp"
#include "fileops_test.hpp"
#include "unit/dos/fat/image_builder.hpp"

namespace qx::test {
namespace {

constexpr std::uint16_t kKeyY = 0x1579;

class ImageFileOpsTest : public FileOpsTest {
 protected:
  ImageFileOpsTest() {
    image = fx.host("disk.hdm");
    make_2hd(image, "FLOPPY");
    fx.dir.write("in/README.TXT", "read me\r\n");
    mcopy_in(image, fx.host("in/README.TXT"), "::/README.TXT");
    fx.dir.write("DOC/X.TXT", "source text");
    fx.dir.write("DOC/long_file_name.txt", "long");
    fx.rebuild({{"QX_DRIVES", drives(";F=" + image)}});
    rebuild_on(fx.dos, clock);
  }
  // The names of an image directory, in the order of its entries.
  std::string image_names(const char* pattern) {
    std::string text;
    dos::FindRecord r;
    for (dos::Status e = qx->dos.find_first(pattern, dos::kHidden | dos::kSystem | dos::kDirectory, r);
         e == dos::kOk; e = qx->dos.find_next(r)) {
      if (r.name[0] != '.') text += (text.empty() ? "" : " ") + std::string(r.name);
    }
    return text;
  }
  void write_file(const char* path, const std::string& bytes) {
    int h = -1;
    std::size_t n = 0;
    ASSERT_EQ(qx->dos.create(path, 0, h), dos::kOk) << path;
    ASSERT_EQ(qx->dos.write(h, bytes.data(), bytes.size(), n), dos::kOk);
    ASSERT_EQ(qx->dos.close(h), dos::kOk);
  }
  std::uint64_t free_clusters() {
    dos::DiskFree free;
    EXPECT_EQ(qx->dos.disk_free("F:\\", free), dos::kOk);
    return free.free_clusters;
  }
  void expect_clean() {
    std::string report;
    EXPECT_TRUE(fsck_clean(image, &report)) << report;
  }

  std::string image;
};

TEST_F(ImageFileOpsTest, CopiesGoBothWaysByteForByteWithTheirDates) {
  set_time("A:\\DOC\\X.TXT", stamp(1999, 3, 4, 5, 6));
  EXPECT_EQ(run("co A:\\DOC\\X.TXT F:\\"), Flow::next) << messages();
  EXPECT_EQ(run("co A:\\DOC\\LO0354~1.TXT F:\\"), Flow::next) << messages();
  EXPECT_EQ(mtype(image, "::/X.TXT"), "source text");
  EXPECT_EQ(mtype(image, "::/LO0354~1.TXT"), "long");  // the 8.3 name is the image's own
  EXPECT_EQ(file_time("F:\\X.TXT").date, stamp(1999, 3, 4).date);
  EXPECT_EQ(file_time("F:\\X.TXT").time, stamp(1999, 3, 4, 5, 6).time);
  set_time("F:\\README.TXT", stamp(1991, 1, 2, 3, 4));
  EXPECT_EQ(run("co F:\\README.TXT A:\\DOC\\"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("DOC/README.TXT"), "read me\r\n");
  EXPECT_EQ(file_time("A:\\DOC\\README.TXT").time, stamp(1991, 1, 2, 3, 4).time);
  // Over a file the image has: replaced in one step, no temporary file left.
  fx.dir.write("DOC/X.TXT", "a longer source text than before");
  EXPECT_EQ(run("co A:\\DOC\\X.TXT F:\\"), Flow::next) << messages();
  EXPECT_EQ(mtype(image, "::/X.TXT"), "a longer source text than before");
  EXPECT_EQ(image_names("F:\\*.*"), "README.TXT X.TXT LO0354~1.TXT");
  // And into a host file of the image's name again.
  write_file("F:\\README.TXT", "changed");
  EXPECT_EQ(run("co F:\\README.TXT A:\\DOC\\"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("DOC/README.TXT"), "changed");
  EXPECT_EQ(host_names("DOC"), "README.TXT X.TXT long_file_name.txt");
  expect_clean();
}

// A name a backup left in Shift-JIS bytes (日記.TXT) is a DOS name as it is: copied to another
// host directory it keeps its bytes, onto the image it is the image's own Shift-JIS name.
TEST_F(ImageFileOpsTest, AShiftJisHostNameKeepsItsBytesOnEveryDrive) {
  const std::string diary = "\x93\xFA\x8B\x4C.TXT";
  fx.dir.write("SJ/" + diary, "diary");
  fx.dir.mkdir("OUT");
  EXPECT_EQ(run("co A:\\SJ\\" + diary + " F:\\"), Flow::next) << messages();
  EXPECT_EQ(image_names("F:\\*.TXT"), "README.TXT " + diary);
  EXPECT_EQ(mtype(image, "::/README.TXT"), "read me\r\n");
  EXPECT_EQ(run("co A:\\SJ\\" + diary + " A:\\OUT\\"), Flow::next) << messages();
  EXPECT_EQ(host_names("OUT"), diary);
  EXPECT_EQ(fx.dir.read("OUT/" + diary), "diary");
  // Back from the image, a name qx makes on a host drive is UTF-8.
  fx.dir.mkdir("BACK");
  EXPECT_EQ(run("co F:\\" + diary + " A:\\BACK\\"), Flow::next) << messages();
  EXPECT_EQ(host_names("BACK"), "\xE6\x97\xA5\xE8\xA8\x98.TXT");
  expect_clean();
}

TEST_F(ImageFileOpsTest, MovesGoBetweenTheDrivesAndWithinTheImage) {
  mmd(image, "::/SUB");  // by another program while the drive is open: seen at the next call
  EXPECT_EQ(run("mo A:\\DOC\\X.TXT F:\\"), Flow::next) << messages();
  EXPECT_FALSE(exists("DOC/X.TXT"));
  EXPECT_EQ(mtype(image, "::/X.TXT"), "source text");
  EXPECT_EQ(run("mo F:\\README.TXT A:\\DOC\\"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("DOC/README.TXT"), "read me\r\n");
  EXPECT_EQ(run("mo F:\\X.TXT F:\\SUB\\"), Flow::next) << messages();
  EXPECT_EQ(image_names("F:\\*.*"), "SUB");
  EXPECT_EQ(image_names("F:\\SUB\\*.*"), "X.TXT");
  EXPECT_EQ(mtype(image, "::/SUB/X.TXT"), "source text");
  expect_clean();
}

TEST_F(ImageFileOpsTest, DeletionAndTreeRemovalGiveTheSpaceBack) {
  const std::uint64_t before = free_clusters();
  ASSERT_EQ(qx->dos.make_dir("F:\\TREE"), dos::kOk);
  ASSERT_EQ(qx->dos.make_dir("F:\\TREE\\SUB"), dos::kOk);
  write_file("F:\\TREE\\A.TXT", "a");
  write_file("F:\\TREE\\SUB\\B.TXT", std::string(1025, 'b'));
  set_attributes("F:\\TREE\\SUB\\B.TXT", dos::kReadOnly);
  write_file("F:\\GONE.TXT", "gone");
  start("F:\\");
  ASSERT_EQ(qx->pane[0].cluster_size, 1024u);
  std::uint64_t bytes = 0;
  EXPECT_EQ(measure_tree(*qx, "F:\\TREE", bytes), TreeResult::done);
  // TREE's entries, A.TXT, SUB's entries, and B.TXT in two clusters.
  EXPECT_EQ(bytes, 1024u + 1024u + 1024u + 2048u);
  EXPECT_EQ(run("de F:\\GONE.TXT"), Flow::next) << messages();
  out.push_key(kKeyY);
  EXPECT_EQ(run("rm F:\\TREE ?"), Flow::next) << messages();
  EXPECT_TRUE(says(message(msg::kFmtDeleting, "F:\\TREE\\SUB\\B.TXT"))) << out.log;
  EXPECT_EQ(image_names("F:\\*.*"), "README.TXT");
  EXPECT_EQ(names(0), "FLOPPY README.TXT");  // the volume label, then the file
  EXPECT_EQ(free_clusters(), before);
  expect_clean();
}

TEST_F(ImageFileOpsTest, AFullImageKeepsTheOldFileAndLeavesNoPartOfTheCopy) {
  write_file("F:\\BIG.DAT", "old");
  const std::uint64_t before = free_clusters();
  fx.dir.write("DOC/BIG.DAT", std::string(1300 * 1024, 'b'));  // more than the floppy holds
  EXPECT_EQ(run("co A:\\DOC\\BIG.DAT F:\\"), Flow::drop_rest);
  EXPECT_TRUE(says(msg::kErrWrite)) << messages();
  EXPECT_EQ(mtype(image, "::/BIG.DAT"), "old");
  EXPECT_EQ(image_names("F:\\*.*"), "README.TXT BIG.DAT");
  EXPECT_EQ(free_clusters(), before);
  expect_clean();
}

TEST_F(ImageFileOpsTest, AnImageHeldByAnotherProgramIsOnlyRead) {
  fx.rebuild({{"QX_DRIVES", drives()}});  // the drive lets the image go
  mmd(image, "::/TREE");
  mmd(image, "::/TREE/SUB");
  mcopy_in(image, fx.host("in/README.TXT"), "::/TREE/A.TXT");
  mcopy_in(image, fx.host("in/README.TXT"), "::/TREE/SUB/B.TXT");
  const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);  // an emulator that has the image open
  fx.rebuild({{"QX_DRIVES", drives(";F=" + image)}});
  rebuild_on(fx.dos, clock);
  const Bytes before = read_bytes(image);
  EXPECT_EQ(run("co A:\\DOC\\X.TXT F:\\"), Flow::drop_rest);
  EXPECT_TRUE(says(message(msg::kFmtOpenError, "F:\\X.TXT"))) << messages();
  EXPECT_EQ(run("co F:\\README.TXT A:\\DOC\\"), Flow::next) << messages();  // read as ever
  EXPECT_EQ(fx.dir.read("DOC/README.TXT"), "read me\r\n");
  EXPECT_EQ(run("de F:\\README.TXT"), Flow::next);
  EXPECT_TRUE(says(report(msg::kMsgCannotDelete, dos::kSharingViolation))) << messages();
  const std::string why = message(msg::kFmtImageHeld, image.c_str());
  EXPECT_TRUE(says(why)) << messages();
  // Each entry of a tree is refused; why is said once.
  out.log.clear();
  EXPECT_EQ(run("rm F:\\TREE"), Flow::next);
  EXPECT_TRUE(says(report(msg::kMsgCannotDelete, dos::kSharingViolation))) << messages();
  const std::size_t first = out.log.find(why);
  ASSERT_NE(first, std::string::npos) << messages();
  EXPECT_EQ(out.log.find(why, first + 1), std::string::npos) << out.log;
  EXPECT_EQ(read_bytes(image), before);
  ::close(fd);
}

TEST_F(ImageFileOpsTest, OneImageUnderTwoDrivesIsWrittenThroughOneOnly) {
  // G: is the same image again: a move from F: to G: would be a move of the file onto itself.
  fx.rebuild({{"QX_DRIVES", drives(";F=" + image + ";G=" + image)}});
  rebuild_on(fx.dos, clock);
  EXPECT_EQ(run("mo F:\\README.TXT G:\\"), Flow::drop_rest);
  EXPECT_EQ(run("co F:\\README.TXT G:\\"), Flow::drop_rest);
  EXPECT_EQ(mtype(image, "::/README.TXT"), "read me\r\n");
  EXPECT_EQ(image_names("F:\\*.*"), "README.TXT");
  expect_clean();
}

}  // namespace
}  // namespace qx::test
