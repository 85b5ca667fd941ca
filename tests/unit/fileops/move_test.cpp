/*
 * Checks the "mo" command by what it leaves on the host and in the pane's list. Within a drive a
 * move has to be a rename, seen by an unchanged inode; between A: and B: it is a copy followed by
 * deletion of the source, even though B: is a subdirectory of A: on the host. Both panes start on
 * A:\DOC\.
 */
#include <sys/stat.h>

#include "fileops_test.hpp"

namespace qx::test {
namespace {

class MoveTest : public FileOpsTest {
 protected:
  MoveTest() {
    fx.dir.write("DOC/X.TXT", "moved text");
    fx.dir.write("DOC/long_file_name.txt", "long");
    fx.dir.mkdir("DOC/SUB");
    start("A:\\DOC\\");
  }
  // A rename keeps the inode while a copy gets a new one, which tells the two apart where name and
  // contents would look the same.
  ino_t inode(const std::string& relative) const {
    struct stat st {};
    EXPECT_EQ(::stat((fx.dir.path() / relative).c_str(), &st), 0) << relative;
    return st.st_ino;
  }
};

TEST_F(MoveTest, WithinADriveTheFileIsRenamedAndKeepsItsRealName) {
  const ino_t before = inode("DOC/long_file_name.txt");
  EXPECT_EQ(run("mo A:\\DOC\\LO0354~1.TXT A:\\DOC\\SUB\\"), Flow::next);
  EXPECT_EQ(inode("DOC/SUB/long_file_name.txt"), before);
  EXPECT_EQ(host_names("DOC"), "SUB X.TXT");
  EXPECT_EQ(names(0), "SUB X.TXT");  // taken out of the list, as a move across drives does
}

TEST_F(MoveTest, AcrossDrivesItCopiesAndDeletesTheSource) {
  qx->file_table[0][index_of(0, "X.TXT")].attr |= kMarkBit;
  EXPECT_EQ(run("mo A:\\DOC\\X.TXT B:\\"), Flow::next);
  EXPECT_EQ(run("mo A:\\DOC\\LO0354~1.TXT B:\\"), Flow::next);
  // The long name arrives whole although the command gave its 8.3 form.
  EXPECT_EQ(host_names("BD"), "X.TXT long_file_name.txt");
  EXPECT_EQ(fx.dir.read("BD/X.TXT"), "moved text");
  EXPECT_EQ(host_names("DOC"), "SUB");
  EXPECT_EQ(names(0), "SUB");  // taken out of the list as "de" does
}

TEST_F(MoveTest, OntoAnExistingFileItReplacesIt) {
  fx.dir.write("DOC/SUB/X.TXT", "old");
  EXPECT_EQ(run("mo A:\\DOC\\X.TXT A:\\DOC\\SUB\\"), Flow::next);
  EXPECT_EQ(fx.dir.read("DOC/SUB/X.TXT"), "moved text");
  // The replaced file leaves no second name behind.
  EXPECT_EQ(host_names("DOC/SUB"), "X.TXT");
  EXPECT_FALSE(exists("DOC/X.TXT"));
}

TEST_F(MoveTest, AReadOnlySourceAsksWithTheOptionAndStaysWhenRefused) {
  set_attributes("A:\\DOC\\X.TXT", dos::kReadOnly);
  // The question comes after the copy, so N keeps the source and the finished copy stays on B: as
  // well.
  out.push_key(0x2E6E);  // N
  EXPECT_EQ(run("mo A:\\DOC\\X.TXT B:\\ ?"), Flow::next);
  EXPECT_TRUE(exists("DOC/X.TXT"));
  EXPECT_EQ(fx.dir.read("BD/X.TXT"), "moved text");
}

TEST_F(MoveTest, TooFewArgumentsOrAFailedCopyDropTheRest) {
  EXPECT_EQ(run("mo A:\\DOC\\X.TXT"), Flow::drop_rest);
  EXPECT_EQ(run("mo A:\\DOC\\SUB B:\\"), Flow::drop_rest);
  // The same directory in lower case must be recognised, or the file would be moved onto itself.
  EXPECT_EQ(run("mo A:\\DOC\\X.TXT a:\\doc\\"), Flow::drop_rest);
  EXPECT_TRUE(says(msg::kMsgSameDirectory));
  EXPECT_EQ(fx.dir.read("DOC/X.TXT"), "moved text");
}

}  // namespace
}  // namespace qx::test
