// The DOS services that tree walks are built on: searches told less than everything, and the
// removal of the entry a search found.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dos_test_util.hpp"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

class WalkServicesTest : public DosTest {
 protected:
  WalkServicesTest() {
    dir.write("TREE/FILE.TXT", "12345");
    dir.write("TREE/SUB/IN.TXT", "in");
    dir.write("OUT/KEEP.TXT", "keep");
    fs::create_symlink(dir.path() / "OUT", dir.path() / "TREE/TOOUT");
    rebuild();
    EXPECT_EQ(dos.set_attributes("A:\\TREE\\FILE.TXT", dos::kReadOnly | dos::kHidden), dos::kOk);
  }
  // Name -> attributes (and "+link") of a search of TREE told `detail`.
  std::map<std::string, std::string> walk(dos::FindDetail detail) {
    std::map<std::string, std::string> seen;
    dos::FindRecord r;
    r.detail = detail;
    for (dos::Status e = dos.find_first("A:\\TREE\\*.*", 0xFF, r); e == dos::kOk; e = dos.find_next(r)) {
      seen[r.name] =
          std::to_string(r.attr) + (r.link ? "+link" : "") + " " + std::to_string(r.size);
    }
    return seen;
  }
  // Runs a walk's search of TREE and removes the entry named `name` through it.
  dos::Status remove_named(const std::string& name) {
    dos::FindRecord r;
    r.detail = dos::FindDetail::kinds;
    r.no_links = true;
    for (dos::Status e = dos.find_first("A:\\TREE\\*.*", 0xFF, r); e == dos::kOk; e = dos.find_next(r)) {
      if (r.name == name) return dos.remove_found(r);
    }
    return dos::kFileNotFound;
  }
};

TEST_F(WalkServicesTest, AWalkToldLessGetsTheKindOfEachEntry) {
  using Seen = std::map<std::string, std::string>;
  EXPECT_EQ(walk(dos::FindDetail::everything), (Seen{{".", "16 0"},
                                                     {"..", "16 0"},
                                                     {"FILE.TXT", "3 5"},
                                                     {"SUB", "16 0"},
                                                     {"TOOUT", "16+link 0"}}));
  // Read-only 1 and hidden 2 make the 3 above; told only sizes, hidden is left out and 1 remains,
  // while kind, link and size stay.
  EXPECT_EQ(walk(dos::FindDetail::sizes), (Seen{{".", "16 0"},
                                                {"..", "16 0"},
                                                {"FILE.TXT", "1 5"},
                                                {"SUB", "16 0"},
                                                {"TOOUT", "16+link 0"}}));
  // At this level the test leaves sizes and the other attributes open, so it compares the start of
  // the text for SUB and TOOUT and only asks that FILE.TXT is not told as a directory.
  const Seen kinds = walk(dos::FindDetail::kinds);
  EXPECT_EQ(kinds.at("SUB").substr(0, 2), "16");
  EXPECT_EQ(kinds.at("TOOUT").substr(0, 7), "16+link");
  EXPECT_EQ(kinds.at("FILE.TXT").find("16"), std::string::npos);
}

TEST_F(WalkServicesTest, TheEntryFoundIsRemovedWhateverItsAttributes) {
  EXPECT_EQ(remove_named("FILE.TXT"), dos::kOk);
  EXPECT_EQ(remove_named("TOOUT"), dos::kOk);          // the link, not what it points to
  EXPECT_EQ(remove_named("SUB"), dos::kAccessDenied);  // not empty
  // Emptied on the host, so that the refusal after change_dir below can only come from SUB being
  // the current directory.
  fs::remove(dir.path() / "TREE/SUB/IN.TXT");
  EXPECT_EQ(remove_named("."), dos::kAccessDenied);
  ASSERT_EQ(dos.change_dir("A:\\TREE\\SUB"), dos::kOk);
  EXPECT_EQ(remove_named("SUB"), dos::kCurrentDirectory);
  ASSERT_EQ(dos.change_dir("A:\\"), dos::kOk);
  EXPECT_EQ(remove_named("SUB"), dos::kOk);
  EXPECT_EQ(list("A:\\TREE\\*.*"), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(dir.read("OUT/KEEP.TXT"), "keep");
}

TEST_F(WalkServicesTest, AListingsSearchRemovesNothing) {
  // A listing may have reached its directory through a link: only a walk's search removes.
  dos::FindRecord r;
  ASSERT_EQ(dos.find_first("A:\\TREE\\FILE.TXT", 0xFF, r), dos::kOk);
  EXPECT_EQ(dos.remove_found(r), dos::kAccessDenied);
  EXPECT_TRUE(fs::exists(dir.path() / "TREE/FILE.TXT"));
}

TEST_F(WalkServicesTest, AnEntryAlreadyGoneCountsAsRemoved) {
  dos::FindRecord r;
  r.no_links = true;
  ASSERT_EQ(dos.find_first("A:\\TREE\\FILE.TXT", 0xFF, r), dos::kOk);
  fs::remove(dir.path() / "TREE/FILE.TXT");
  EXPECT_EQ(dos.remove_found(r), dos::kOk);
}

}  // namespace
}  // namespace qx::test
