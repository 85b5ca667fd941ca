// What README promises of a user who is not root, checked as one (as nobody when the tests run
// as root): TMP must be the user's own, writable by no one else, on a way no one else can
// change; an image the user may not write is read only, and a change on it says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 1;  // daemon: a user who is neither root nor the tested one

class Unprivileged : public ::testing::Test {
 protected:
  Unprivileged() {
    // The tested user must reach the tree.
    ::chmod(dir.path().c_str(), 0755);
    user_dir("home", 0700);
    dir.write("tree/README.TXT", "r\r\n");
    ::chmod((dir.path() / "tree").c_str(), 0755);
    ::chmod((dir.path() / "tree/README.TXT").c_str(), 0644);
    dir.write("config/QX.KEY", "C\t*\tco $C F:\\\r\nW\t*\twr\r\n");
    dir.write("config/QX.EXT", "*QXLHA e\r\n");
    ::chmod((dir.path() / "config").c_str(), 0755);
    for (const char* f : {"config/QX.KEY", "config/QX.EXT"}) {
      ::chmod((dir.path() / f).c_str(), 0644);
    }
    // A copy of qx the tested user can reach, wherever the build tree is and whoever may
    // enter it.
    dir.mkdir("bin");
    ::chmod((dir.path() / "bin").c_str(), 0755);
    fs::copy_file(bin_path("qx"), qx());
    ::chmod(qx().c_str(), 0755);
  }
  fs::path qx() const { return dir.path() / "bin/qx"; }
  // A directory of the tested user with `mode`.
  fs::path user_dir(const std::string& name, mode_t mode) {
    const fs::path p = dir.mkdir(name);
    if (::geteuid() == 0) {
      EXPECT_EQ(::chown(p.c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
    }
    ::chmod(p.c_str(), mode);
    return p;
  }
  // qx itself (not the launcher, which would replace a TMP it does not like) as the tested
  // user in `tree`, drives A: `tree` and Z: the root, a key file whose C copies onto F: and
  // whose W writes the descriptions.
  std::unique_ptr<PtyTerminal> start(const std::string& tmp, const std::string& drives = "",
                                     const std::string& tree = "tree") {
    PtyTerminal::Options o;
    o.cwd = (dir.path() / tree).string();
    o.unprivileged = true;
    o.env = {"QX_DRIVES=A=" + (dir.path() / tree).string() + ";Z=/" + drives,
             "HOME=" + (dir.path() / "home").string(), "TMP=" + tmp,
             "PATH=" + (dir.path() / "config").string() + ":/usr/bin:/bin"};
    return std::make_unique<PtyTerminal>(std::vector<std::string>{qx().string()}, o);
  }
  test::TempDir dir;
};

TEST_F(Unprivileged, TmpMustBeTheUsersOwnOnAWayNoOneElseCanChange) {
  user_dir("mine", 0700);
  user_dir("open", 0777);
  dir.mkdir("shared");
  ::chmod((dir.path() / "shared").c_str(), 0777);  // others could swap what lies below
  dir.mkdir("shared/mine");
  if (::geteuid() == 0) {
    EXPECT_EQ(::chown((dir.path() / "shared/mine").c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
  }
  struct Case {
    std::string tmp;
    bool accepted;
    bool needs_root;  // to make a directory of another user
  };
  const Case cases[] = {
      {(dir.path() / "mine/").string(), true, false},
      {"/usr/", false, false},  // root's, not the user's
      {(dir.path() / "open/").string(), false, false},
      {(dir.path() / "shared/mine/").string(), false, false},
      {(dir.path() / "others/mine/").string(), false, true},
  };
  if (::geteuid() == 0) {
    dir.mkdir("others/mine");
    ::chmod((dir.path() / "others").c_str(), 0755);
    EXPECT_EQ(::chown((dir.path() / "others").c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_EQ(::chown((dir.path() / "others/mine").c_str(), kUnprivilegedUid, kUnprivilegedGid), 0);
    ::chmod((dir.path() / "others/mine").c_str(), 0700);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmp);
    if (c.needs_root && ::geteuid() != 0) continue;
    std::unique_ptr<PtyTerminal> term = start(c.tmp);
    if (c.accepted) {
      ASSERT_TRUE(term->wait_for_text("End of dir")) << term->screen_text();
      test::quit_normally(*term);
    } else {
      ExitStatus status = term->wait_exit();
      EXPECT_EQ(status.code, 1);
      EXPECT_NE(term->screen_text().find("TMP は自分所有で他人が書けない"), std::string::npos)
          << term->screen_text();
    }
  }
}

// The user may read the image but not write it (as root, its mode would not stop qx).
TEST_F(Unprivileged, AnImageTheUserMayNotWriteIsReadOnlyAndSaysSo) {
  const std::string image = (dir.path() / "floppy.hdm").string();
  const std::string make =
      "PATH=$PATH:/usr/sbin:/sbin mkfs.fat -C -S 1024 -s 1 -f 2 -r 192 -F 12 "
      "-M 0xFE -g 2/8 '" +
      image + "' 1232 >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  ::chmod(image.c_str(), 0444);
  user_dir("mine", 0700);
  std::unique_ptr<PtyTerminal> term = start((dir.path() / "mine/").string(), ";F=" + image);
  ASSERT_TRUE(term->wait_for_text("README  .TXT")) << term->screen_text();
  // The cursor on README.TXT, the only entry: copied onto F:.
  term->send("c");
  ASSERT_TRUE(term->wait_for_text("(DOS ｴﾗｰ 19)")) << term->screen_text();
  EXPECT_NE(term->screen_text().find("floppy.h"), std::string::npos) << term->screen_text();
  test::quit_normally(*term);
}

// "wr" where the user may not replace DIR_HEAD.QX: refused with a message, and qx goes on.
TEST_F(Unprivileged, DescriptionsTheUserMayNotReplaceAreRefusedAndQxGoesOn) {
  user_dir("mine", 0700);
  struct Case {
    const char* tree;
    const char* why;
  };
  const Case cases[] = {
      {"roots", "a directory the user cannot write"},
      {"others", "a DIR_HEAD.QX of another user"},
  };
  dir.write("roots/README.TXT", "r\r\n");
  ::chmod((dir.path() / "roots").c_str(), 0755);
  ::chmod((dir.path() / "roots/README.TXT").c_str(), 0644);
  user_dir("others", 0755);
  dir.write("others/DIR_HEAD.QX", "README  .TXTkept\r\n");
  ::chmod((dir.path() / "others/DIR_HEAD.QX").c_str(), 0644);
  if (::geteuid() != 0) GTEST_SKIP() << "needs files of another user";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<PtyTerminal> term = start((dir.path() / "mine/").string(), "", c.tree);
    ASSERT_TRUE(term->wait_for_text("End of dir")) << term->screen_text();
    term->send("w");
    ASSERT_TRUE(term->wait_for_text("DIR_HEAD.QX を書けません")) << term->screen_text();
    test::quit_normally(*term);
  }
  EXPECT_EQ(dir.read("others/DIR_HEAD.QX"), "README  .TXTkept\r\n");
}

}  // namespace
}  // namespace qx::e2e
