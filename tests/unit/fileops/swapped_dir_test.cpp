// Between the listing and the key, someone who owns the tree a pane shows swaps a directory for
// a symbolic link to a directory of the user's own: the pane's directory, the other pane's, or
// one higher on the way to both. Every command that writes, renames, deletes or creates then
// acts on the directories the panes showed (or is refused), never on the user's.
#include <fstream>
#include <iterator>
#include <map>

#include "fileops_test.hpp"

namespace qx::test {
namespace {

// What a tree holds: each path below it, a file's bytes, "<dir>" or "<link>".
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> seen;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    if (e.is_symlink()) {
      seen[name] = "<link>";
    } else if (e.is_directory()) {
      seen[name] = "<dir>";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      seen[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return seen;
}

enum class Swapped { current_pane, other_pane, higher };

struct Attack {
  const char* what;
  const char* line;  // as the key's command expands it
};

const Attack kAttacks[] = {
    {"copy", "co A:\\ATT\\X\\SRC\\AUTH.TXT A:\\ATT\\X\\DST\\"},
    {"move", "mo A:\\ATT\\X\\SRC\\AUTH.TXT A:\\ATT\\X\\DST\\"},
    {"delete", "de A:\\ATT\\X\\SRC\\AUTH.TXT"},
    {"delete in the other pane", "de A:\\ATT\\X\\DST\\AUTH.TXT"},
    {"tree removal", "rm A:\\ATT\\X\\SRC\\TREE"},
    {"descriptions", "wr"},
    {"new directory", "md A:\\ATT\\X\\SRC\\NEW"},
    {"rename", "re A:\\ATT\\X\\SRC\\AUTH.TXT A:\\ATT\\X\\SRC\\RENAMED.TXT"},
};

class SwappedDirTest : public FileOpsTest, public ::testing::WithParamInterface<Swapped> {
 protected:
  SwappedDirTest() {
    for (const char* who : {"ATT", "VIC"}) {
      const std::string bytes = who == std::string("ATT") ? "theirs" : "mine";
      fx.dir.write(std::string(who) + "/X/SRC/AUTH.TXT", bytes);
      fx.dir.write(std::string(who) + "/X/SRC/TREE/IN.TXT", bytes);
      fx.dir.write(std::string(who) + "/X/DST/AUTH.TXT", bytes);
    }
  }
  // The panes list the attacker's directories; then the swap.
  void list_then_swap(Swapped which) {
    start();
    std::strcpy(qx->pane[0].path, "A:\\ATT\\X\\SRC\\");
    std::strcpy(qx->pane[1].path, "A:\\ATT\\X\\DST\\");
    read_pane(*qx, 1);
    read_pane(*qx, 0);
    const fs::path root = fx.dir.path();
    const char* dir = which == Swapped::current_pane ? "X/SRC"
                      : which == Swapped::other_pane ? "X/DST"
                                                     : "X";
    fs::rename(root / "ATT" / dir, root / "ATT" / "AWAY");
    fs::create_symlink(root / "VIC" / dir, root / "ATT" / dir);
  }
};

TEST_P(SwappedDirTest, NoCommandReachesTheUsersFiles) {
  const fs::path victim = fx.dir.path() / "VIC";
  const auto before = snapshot(victim);
  for (const Attack& attack : kAttacks) {
    fs::remove_all(fx.dir.path() / "ATT");
    for (const char* name : {"X/SRC/AUTH.TXT", "X/SRC/TREE/IN.TXT", "X/DST/AUTH.TXT"}) {
      fx.dir.write(std::string("ATT/") + name, "theirs");
    }
    list_then_swap(GetParam());
    (void)run(attack.line);  // whether it was done or refused, the user's files stay
    EXPECT_EQ(snapshot(victim), before) << attack.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Swaps, SwappedDirTest,
                         ::testing::Values(Swapped::current_pane, Swapped::other_pane,
                                           Swapped::higher));

// A pane entered through a link (the user's choice) keeps the directory it led to: after the
// link is changed, the pane's names still reach that directory, to read and to change.
TEST_F(FileOpsTest, APaneEnteredThroughALinkKeepsWorkingAfterTheLinkChanges) {
  fx.dir.write("ONE/F.TXT", "one");
  fx.dir.write("ONE/G.TXT", "gone");
  fx.dir.write("TWO/F.TXT", "two");
  fx.dir.write("TWO/G.TXT", "stays");
  fx.dir.mkdir("OUT");
  const fs::path root = fx.dir.path();
  fs::create_symlink(root / "ONE", root / "LNK");
  start("A:\\LNK\\");
  fs::remove(root / "LNK");
  fs::create_symlink(root / "TWO", root / "LNK");
  read_pane(*qx, 0);  // read again: the pane still shows ONE
  EXPECT_GE(index_of(0, "G.TXT"), 0);
  EXPECT_EQ(run("co A:\\LNK\\F.TXT A:\\OUT\\"), Flow::next);
  EXPECT_EQ(fx.dir.read("OUT/F.TXT"), "one");
  EXPECT_EQ(run("co A:\\OUT\\F.TXT A:\\LNK\\"), Flow::next);
  EXPECT_EQ(run("de A:\\LNK\\G.TXT"), Flow::next);
  EXPECT_FALSE(exists("ONE/G.TXT"));
  EXPECT_EQ(fx.dir.read("TWO/G.TXT"), "stays");
  EXPECT_EQ(fx.dir.read("TWO/F.TXT"), "two");
  // Entered again, the link leads where it points now.
  char again[] = "A:\\LNK\\";
  std::strcpy(qx->pane[0].path, "A:\\");
  read_pane(*qx, 0);
  std::strcpy(qx->pane[0].path, again);
  read_pane(*qx, 0);
  EXPECT_GE(index_of(0, "G.TXT"), 0);
  EXPECT_EQ(run("de A:\\LNK\\G.TXT"), Flow::next);
  EXPECT_FALSE(exists("TWO/G.TXT"));
}

}  // namespace
}  // namespace qx::test
