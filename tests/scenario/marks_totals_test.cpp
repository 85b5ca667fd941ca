// Marks and totals: after every command that changes a mark or a size, the marked count and
// kB and both panes' counts and totals are those of the entries the panes show.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "command_test.hpp"
#include "panes/totals.hpp"
#include "screen/title_status.hpp"

namespace qx::test {
namespace {

// A command that changes marks or sizes, run on the tree of MarksAndTotals.
struct MarkCase {
  const char* what;
  std::vector<std::string> panes;   // the start-up directories
  const char* cursor;               // the entry under the cursor before the lines
  std::vector<std::string> before;  // lines that set the marks up
  std::vector<std::string> lines;   // the command under test
  bool refuse;                      // the question it asks is answered "x" (refused)
  const char* grown;                // a file rewritten larger before the command
  const char* marked;               // the marked entries afterwards (null: not checked)
};

void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.what; }

class MarksAndTotals : public CommandTest, public ::testing::WithParamInterface<MarkCase> {
 protected:
  // D holds three files (one read-only) and a directory; T is empty.
  void write_tree() {
    s.fx.dir.write("D/A.TXT", std::string(100, 'a'));
    s.fx.dir.write("D/B.TXT", std::string(5000, 'b'));
    s.fx.dir.write("D/RO.TXT", std::string(50, 'r'));
    s.fx.dir.mkdir("D/SUB");
    s.fx.dir.mkdir("T");
    set_attributes("A:\\D\\RO.TXT", dos::kReadOnly | dos::kArchive);
  }

  // What the pane's entries add up to, counted here from the table as the user sees it.
  struct Figures {
    int files = 0;
    std::uint64_t total_kb = 0;
    int marked = 0;
    std::uint64_t marked_kb = 0;
  };
  Figures shown(int p) const {
    Figures f;
    std::uint64_t bytes = 0;
    std::uint64_t marked_bytes = 0;
    const PaneState& state = s.qx->pane[p];
    for (int i = 0; i < state.entry_count; ++i) {
      const FileEntry& e = s.qx->file_table[p][i];
      const std::uint64_t size = cluster_rounded(e.size, state.cluster_size);
      if ((e.attr & (dos::kDirectory | dos::kVolumeLabel)) == 0) {
        ++f.files;
        bytes += size;
      }
      if ((e.attr & kMarkBit) != 0) {
        ++f.marked;
        marked_bytes += size;
      }
    }
    f.total_kb = bytes / 1000;
    f.marked_kb = marked_bytes / 1000;
    return f;
  }

  // The figures kept agree with those of the entries shown, in both panes.
  void expect_figures_agree(const std::string& what) const {
    for (int p = 0; p < 2; ++p) {
      const Figures f = shown(p);
      EXPECT_EQ(s.qx->pane[p].file_count, f.files) << what << ", pane " << p;
      EXPECT_EQ(s.qx->pane[p].total_kb, f.total_kb) << what << ", pane " << p;
    }
    const Figures f = shown(s.qx->current_pane);
    EXPECT_EQ(s.qx->marked_count, f.marked) << what;
    EXPECT_EQ(s.qx->marked_kb, f.marked_kb) << what;
  }
};

TEST_P(MarksAndTotals, TheFiguresAreThoseOfTheEntriesShown) {
  const MarkCase& c = GetParam();
  write_tree();
  ASSERT_TRUE(start(c.panes));
  ASSERT_EQ(s.qx->current_pane, 0);
  const int at = index_of(0, c.cursor);
  ASSERT_GE(at, 0);
  current().cursor = static_cast<std::int16_t>(at);
  ASSERT_EQ(run_lines(c.before), std::nullopt);
  if (c.grown != nullptr) s.fx.dir.write(c.grown, std::string(9000, 'g'));
  if (c.refuse) s.con.push_key(kKeyX);
  ASSERT_EQ(run_lines(c.lines), std::nullopt);
  if (c.marked != nullptr) {
    EXPECT_EQ(marked(0), c.marked);
  }
  expect_figures_agree(c.what);
}

const MarkCase kMarkCases[] = {
    {"m1", {"A:\\D\\", "A:\\T\\"}, "A.TXT", {}, {"m1"}, false, nullptr, "A.TXT"},
    {"m1 again", {"A:\\D\\", "A:\\T\\"}, "A.TXT", {"m1"}, {"m1"}, false, nullptr, ""},
    {"m1 on a directory", {"A:\\D\\", "A:\\T\\"}, "SUB", {}, {"m1"}, false, nullptr, ""},
    {"ms", {"A:\\D\\", "A:\\T\\"}, "A.TXT", {}, {"ms"}, false, nullptr, "A.TXT B.TXT RO.TXT"},
    {"mx", {"A:\\D\\", "A:\\T\\"}, "A.TXT", {"m1"}, {"mx"}, false, nullptr, "B.TXT RO.TXT"},
    {"mr", {"A:\\D\\", "A:\\T\\"}, "A.TXT", {"ms"}, {"mr"}, false, nullptr, ""},
    {"cm U", {"A:\\D\\", "A:\\T\\"}, "A.TXT", {}, {"cm U"}, false, nullptr, "A.TXT B.TXT RO.TXT"},
    {"cm E", {"A:\\D\\", "A:\\D\\"}, "A.TXT", {}, {"cm E"}, false, nullptr, "A.TXT B.TXT RO.TXT"},
    {"de ? refused on the one marked file",
     {"A:\\D\\", "A:\\T\\"},
     "RO.TXT",
     {"m1"},
     {"de A:\\D\\RO.TXT ?"},
     true,
     nullptr,
     ""},
    {"de ? refused among other marks",
     {"A:\\D\\", "A:\\D\\"},
     "A.TXT",
     {"ms"},
     {"de A:\\D\\RO.TXT ?"},
     true,
     nullptr,
     "A.TXT B.TXT"},
    {"de of a marked file",
     {"A:\\D\\", "A:\\D\\"},
     "A.TXT",
     {"ms"},
     {"de A:\\D\\A.TXT"},
     false,
     nullptr,
     "B.TXT RO.TXT"},
    {"ge on a marked file that grew, both panes on it",
     {"A:\\D\\", "A:\\D\\"},
     "A.TXT",
     {"ms"},
     {"ge"},
     false,
     "D/A.TXT",
     "A.TXT B.TXT RO.TXT"},
    {"ge on a marked file that grew",
     {"A:\\D\\", "A:\\T\\"},
     "A.TXT",
     {"m1"},
     {"ge"},
     false,
     "D/A.TXT",
     "A.TXT"},
    {"co clears the mark",
     {"A:\\D\\", "A:\\T\\"},
     "A.TXT",
     {"ms"},
     {"co A:\\D\\A.TXT A:\\T\\"},
     false,
     nullptr,
     "B.TXT RO.TXT"},
    {"mo of a marked file",
     {"A:\\D\\", "A:\\T\\"},
     "A.TXT",
     {"ms"},
     {"mo A:\\D\\B.TXT A:\\T\\"},
     false,
     nullptr,
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Commands, MarksAndTotals, ::testing::ValuesIn(kMarkCases));

}  // namespace
}  // namespace qx::test
