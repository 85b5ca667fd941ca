// Programs start in the directory held as the current one and get the names in it relative to
// it; a private copy of a file ("$F") goes back onto the very file it was made from, or stays.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "dos/host/image/image_copies.hpp"
#include "dos_test_util.hpp"

namespace qx::test {
namespace {

namespace fs = std::filesystem;
using dos::kOk;

class StartDirTest : public DosTest {
 protected:
  StartDirTest() { set_path(host("bin") + ":/usr/bin:/bin"); }
  void script(const std::string& name, const std::string& body) {
    dir.write("bin/" + name, "#!/bin/sh\n" + body + "\n");
    chmod(host("bin/" + name).c_str(), 0755);
  }
  dos::ProgramResult run(const char* name, std::vector<std::string> args = {}) {
    return dos.process().run_captured(name, args, output);
  }
  // Holds `path` as a pane does and makes it the current directory.
  void enter(const char* path) {
    ASSERT_EQ(dos.hold_dir(path, held), kOk) << path;
    ASSERT_EQ(dos.change_dir(path), kOk) << path;
  }
  // The copies for programs left in TMP.
  std::vector<std::string> copies_in_tmp() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(host("tmp"))) {
      if (e.path().filename().string().starts_with("qx-copies-")) {
        names.push_back(e.path().filename().string());
      }
    }
    return names;
  }
  static std::string private_copy(const std::string& path) { return dos::kPrivateCopyWord + path; }

  std::shared_ptr<dos::DirHandle> held;
  std::string output;
};

// Where the program starts and what its words become: names in the current directory relative
// to it ("-x" is no option there), the directory itself ".", anything else its full host path.
TEST_F(StartDirTest, NamesOfTheCurrentDirectoryAreRelativeToIt) {
  script("ARGS", "pwd -P; for a; do echo \"[$a]\"; done");
  dir.write("work/-rf", "x");
  dir.write("work/notes.txt", "n");
  dir.mkdir("work/sub");
  dir.write("other/it.txt", "o");
  enter("A:\\WORK");
  ASSERT_EQ(run("ARGS", {"A:\\WORK\\-RF", "A:\\WORK\\NOTES.TXT", "A:\\WORK\\", "A:\\WORK\\SUB\\",
                         "A:\\WORK\\NEW.TXT", "A:\\WORK\\*.TXT", "A:\\OTHER\\IT.TXT"})
                .error,
            kOk);
  EXPECT_EQ(output, host("work") +
                        "\n[./-rf]\n[./notes.txt]\n[.]\n[./sub/]\n[./NEW.TXT]\n"
                        "[./notes.txt]\n[" +
                        host("other/it.txt") + "]\n");
  // A user's "cd A:\BIN" first: the program starts there and gets full paths of the pane's.
  ASSERT_EQ(dos.change_dir("A:\\BIN"), kOk);
  ASSERT_EQ(run("ARGS", {"A:\\WORK\\NOTES.TXT"}).error, kOk);
  EXPECT_EQ(output, host("bin") + "\n[" + host("work/notes.txt") + "]\n");
}

// The directory held is where the program starts, whatever its path leads to now: swapped for a
// link to another's directory, or (a root) renamed away with a link put in its place.
TEST_F(StartDirTest, AProgramStartsInTheDirectoryHeldNotWhereItsPathLeads) {
  script("HERE", "pwd -P; cat ./f.txt");
  dir.write("tree/work/f.txt", "the pane's");
  dir.write("victim/f.txt", "the victim's");
  rebuild({{"QX_DRIVES", "A=" + dir.path().string() + ";B=" + host("tree")}});
  enter("A:\\TREE\\WORK");
  fs::rename(host("tree/work"), host("tree/moved"));
  fs::create_directory_symlink(host("victim"), host("tree/work"));
  ASSERT_EQ(run("HERE", {"A:\\TREE\\WORK\\F.TXT"}).error, kOk);
  EXPECT_EQ(output, host("tree/moved") + "\nthe pane's");
  // B:'s root, held and entered, then its path renamed with a link in its place.
  enter("B:\\");
  ASSERT_EQ(dos.set_current_drive(1), kOk);
  fs::rename(host("tree"), host("tree.old"));
  fs::create_directory_symlink(host("victim"), host("tree"));
  ASSERT_EQ(run("HERE").error, kOk);
  EXPECT_EQ(output.substr(0, output.find('\n')), host("tree.old"));
  dos::DirIdentity id;
  ASSERT_EQ(dos.process().working_dir_identity(id), kOk);
  struct stat st {};
  ASSERT_EQ(stat(host("tree.old").c_str(), &st), 0);
  EXPECT_EQ(id.inode, st.st_ino);  // what the hand-off file checks is the root held
}

// The program edits a copy in TMP; a changed copy goes back whole onto the file, with its
// permission bits and DOS attributes; an unchanged one writes nothing. No copy stays.
TEST_F(StartDirTest, AChangedPrivateCopyGoesBackOntoTheFile) {
  script("EDIT",
         "case \"$1\" in " + host("tmp") + "/*) ;; *) exit 9;; esac; printf ' edited' >> \"$1\"");
  script("LOOK", "cat \"$1\"");
  dir.write("work/notes.txt", "notes");
  chmod(host("work/notes.txt").c_str(), 0640);
  const bool xattrs = setxattr(host("work/notes.txt").c_str(), "user.DOSATTRIB", "0x22", 4, 0) == 0;
  struct stat before {};
  ASSERT_EQ(stat(host("work/notes.txt").c_str(), &before), 0);
  enter("A:\\WORK");
  ASSERT_EQ(run("LOOK", {private_copy("A:\\WORK\\NOTES.TXT")}).error, kOk);
  EXPECT_EQ(output, "notes");
  struct stat after {};
  ASSERT_EQ(stat(host("work/notes.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // unchanged: nothing written
  ASSERT_EQ(run("EDIT", {private_copy("A:\\WORK\\NOTES.TXT")}).error, kOk);
  EXPECT_EQ(dir.read("work/notes.txt"), "notes edited");
  ASSERT_EQ(stat(host("work/notes.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  if (xattrs) {
    char attr[16] = {};
    EXPECT_EQ(getxattr(host("work/notes.txt").c_str(), "user.DOSATTRIB", attr, sizeof attr), 4);
    EXPECT_STREQ(attr, "0x22");
  }
  EXPECT_TRUE(dos.process().kept_copies().empty());
  EXPECT_TRUE(copies_in_tmp().empty());
  EXPECT_EQ(list("A:\\WORK\\*.*", dos::kHidden), std::vector<std::string>{"NOTES.TXT"});
}

// The file is no longer the one copied while the program runs (swapped for a link to the
// victim's, replaced, given a second name), or is read-only: the victim's file stays as it was,
// and the changed copy stays, named. A link at the start gets no copy at all.
TEST_F(StartDirTest, AChangedCopyThatCannotGoBackIsKeptAndNamed) {
  struct Case {
    const char* what;
    std::string during;  // run by the program before it writes its copy
  };
  const Case cases[] = {
      {"swapped for a link", "mv " + host("work/f.txt") + " " + host("work/old") + "; ln -s " +
                                 host("victim.txt") + " " + host("work/f.txt")},
      {"replaced", "mv " + host("work/f.txt") + " " + host("work/old") + "; echo other > " +
                       host("work/f.txt")},
      {"a second name", "ln " + host("work/f.txt") + " " + host("victim.txt.2")},
      {"read-only", "chmod 0444 " + host("work/f.txt")},
  };
  for (const Case& c : cases) {
    fs::remove_all(host("work"));
    fs::remove(host("victim.txt.2"));
    dir.write("work/f.txt", "listed");
    dir.write("victim.txt", "the victim's own");
    enter("A:\\WORK");
    script("EDIT", c.during + "; printf 'typed' > \"$1\"");
    ASSERT_EQ(run("EDIT", {private_copy("A:\\WORK\\F.TXT")}).error, kOk) << c.what;
    EXPECT_EQ(dir.read("victim.txt"), "the victim's own") << c.what;
    const std::vector<std::string> kept = dos.process().kept_copies();
    ASSERT_EQ(kept.size(), 1u) << c.what;
    EXPECT_TRUE(kept[0].starts_with(host("tmp") + "/qx-copies-")) << kept[0];
    EXPECT_EQ(dir.read(fs::relative(kept[0], dir.path()).string()), "typed") << c.what;
    fs::remove_all(fs::path(kept[0]).parent_path().parent_path());
  }
  fs::create_symlink(host("victim.txt"), host("work/link.txt"));
  ASSERT_EQ(dos.hold_dir("A:\\WORK", held), kOk);
  script("EDIT", "printf 'typed' > \"$1\"");
  EXPECT_EQ(run("EDIT", {private_copy("A:\\WORK\\LINK.TXT")}).error, dos::kAccessDenied);
  EXPECT_EQ(dir.read("victim.txt"), "the victim's own");
}

// What a run of qx ended by SIGKILL left in TMP: the next start removes its unchanged copies
// and keeps a changed one; another's or a running qx's names, links and other files stay.
TEST_F(StartDirTest, TheNextStartSweepsUnchangedCopiesOfARunThatEnded) {
  dir.write("work/a.txt", "a");
  dir.write("work/b.txt", "b");
  dir.write("victim/keep", "k");
  const pid_t child = fork();
  if (child == 0) {
    // The ended run: two copies made, one of them changed, then SIGKILL.
    std::shared_ptr<dos::DirHandle> h;
    if (dos.hold_dir("A:\\WORK", h) != kOk || dos.change_dir("A:\\WORK") != kOk) _exit(1);
    script("STOP", "printf changed > \"$2\"; kill -KILL $PPID");
    (void)dos.process().run_program("STOP", std::vector<std::string>{private_copy("A:\\WORK\\A.TXT"),
                                                           private_copy("A:\\WORK\\B.TXT")});
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(copies_in_tmp().size(), 1u);
  const std::string left = host("tmp/" + copies_in_tmp()[0]);
  fs::create_directory_symlink(host("victim"), host("tmp/qx-copies-1-ABCDEF"));
  dir.write("tmp/qx-copies-" + std::to_string(getpid()) + "-ABCDEF/0/.qx-copied", "new\n");
  ASSERT_EQ(dos.process().remove_leftovers("A:\\TMP\\"), kOk);  // as a start does
  EXPECT_FALSE(fs::exists(left + "/0"));              // the unchanged copy of A.TXT
  EXPECT_EQ(dir.read(fs::relative(left + "/1/b.txt", dir.path()).string()), "changed");
  EXPECT_TRUE(fs::exists(host("victim/keep")));
  EXPECT_TRUE(fs::is_symlink(host("tmp/qx-copies-1-ABCDEF")));
  EXPECT_TRUE(fs::exists(host("tmp/qx-copies-" + std::to_string(getpid()) + "-ABCDEF")));
  EXPECT_EQ(dir.read("work/b.txt"), "b");
}

}  // namespace
}  // namespace qx::test
