// Between the listing and the key, the owner of a tree a pane shows puts a symbolic link to a
// file of the user's own (a private key) in the place of a file the pane listed, or points a
// listed link at it. A copy or a move of that name then refuses, saying so, writes nothing
// and never opens the user's file; a name whose link or file is as it was listed is copied.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "fileops_test.hpp"

namespace qx::test {
namespace {

// Whether the file was opened or read since the watch began: every open and read of it
// queues an event, read here without waiting.
class OpenWatch {
 public:
  explicit OpenWatch(const fs::path& file) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_ACCESS), 0);
  }
  ~OpenWatch() { close(fd_); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool touched() {
    alignas(inotify_event) char events[4096];
    const ssize_t n = read(fd_, events, sizeof events);
    return n > 0 || (n < 0 && errno != EAGAIN);
  }

 private:
  int fd_;
};

class ListedSourceTest : public FileOpsTest {
 protected:
  ListedSourceTest() {
    fx.dir.write("HOME/ID_RSA", "private key");
    fx.dir.write("TREE/A.TXT", "theirs");
    fx.dir.write("TREE/X.TXT", "listed file");
    fs::create_symlink("A.TXT", fx.dir.path() / "TREE/L.TXT");
    fx.dir.mkdir("ELSE");
  }
  // The name `name` of TREE becomes a link to `target`.
  void plant(const char* name, const fs::path& target) {
    fs::remove(fx.dir.path() / "TREE" / name);
    fs::create_symlink(target, fx.dir.path() / "TREE" / name);
  }
  fs::path victim() const { return fx.dir.path() / "HOME/ID_RSA"; }
};

TEST_F(ListedSourceTest, ANameThatLeadsElsewhereSinceTheListingIsNotCopied) {
  const struct {
    const char* what;
    int pane;  // the pane that lists TREE; the other shows ELSE
    const char* name;
    const char* line;
    bool to_proc;  // the link goes to /proc/self/environ, not to the key
  } attacks[] = {
      {"a listed file now a link", 0, "X.TXT", "co A:\\TREE\\X.TXT B:\\", false},
      {"a listed link pointed elsewhere", 0, "L.TXT", "co A:\\TREE\\L.TXT B:\\", false},
      {"listed by the other pane", 1, "X.TXT", "co A:\\TREE\\X.TXT B:\\", false},
      {"a move to another drive", 0, "X.TXT", "mo A:\\TREE\\X.TXT B:\\", false},
      {"a link to the environment", 0, "X.TXT", "co A:\\TREE\\X.TXT B:\\", true},
  };
  for (const auto& a : attacks) {
    SCOPED_TRACE(a.what);
    fs::remove(fx.dir.path() / "TREE/X.TXT");
    fx.dir.write("TREE/X.TXT", "listed file");
    plant("L.TXT", "A.TXT");
    start(a.pane == 0 ? "A:\\TREE\\" : "A:\\ELSE\\");
    std::strcpy(qx->pane[a.pane ^ 1].path, "A:\\ELSE\\");
    std::strcpy(qx->pane[a.pane].path, "A:\\TREE\\");
    read_pane(*qx, a.pane ^ 1);
    read_pane(*qx, a.pane);
    out.log.clear();
    plant(a.name, a.to_proc ? fs::path("/proc/self/environ") : victim());
    OpenWatch watch(victim());
    EXPECT_EQ(run(a.line), Flow::drop_rest);
    const std::string path = std::string("A:\\TREE\\") + a.name;
    EXPECT_TRUE(says(message(msg::kFmtSourceNotAsListed, path.c_str()))) << messages();
    EXPECT_FALSE(watch.touched()) << "the key was opened";
    EXPECT_EQ(host_names("BD"), "");
    EXPECT_TRUE(fs::is_symlink(fx.dir.path() / "TREE" / a.name)) << "the source stays";
  }
  EXPECT_EQ(fx.dir.read("HOME/ID_RSA"), "private key");
}

TEST_F(ListedSourceTest, ANameAsItWasListedOrNamedByNoPaneIsCopied) {
  // A listed link that still leads to the file it showed: that file's bytes.
  start("A:\\TREE\\");
  EXPECT_EQ(run("co A:\\TREE\\L.TXT B:\\"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("BD/L.TXT"), "theirs");
  // A listed file written anew (as an editor saves it, under another inode): the file now.
  fx.dir.write("TREE/NEW.TMP", "saved again");
  fs::rename(fx.dir.path() / "TREE/NEW.TMP", fx.dir.path() / "TREE/X.TXT");
  EXPECT_EQ(run("co A:\\TREE\\X.TXT B:\\"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("BD/X.TXT"), "saved again");
  // A path no pane shows, typed: read through its link as reading goes.
  start("A:\\ELSE\\");
  plant("X.TXT", "A.TXT");
  EXPECT_EQ(run("co A:\\TREE\\X.TXT A:\\ELSE\\"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("ELSE/X.TXT"), "theirs");
}

}  // namespace
}  // namespace qx::test
