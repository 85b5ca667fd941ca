// Internal commands given words longer than the fields they go to, and bytes no name holds:
// nothing is written outside a buffer, and a word that names nothing changes no file.
#include <filesystem>
#include <set>
#include <string>

#include "command_test.hpp"

namespace qx::test {
namespace {

// Every file and directory of a host tree, relative, sorted.
std::set<std::string> tree_of(const std::filesystem::path& root) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    out.insert(std::filesystem::relative(e.path(), root).string());
  }
  return out;
}

constexpr const char* kCommands[] = {"di", "ud", "mu", "cd", "md", "re", "lz", "co",
                                     "mo", "de", "rm", "cm", "on", "m1", "s0", "ge"};

// The line of `command` with `word` as every argument, or as the second and third after a file
// of the tree; those of them that fit a line of 255 bytes.
std::vector<std::string> lines_of(const std::string& command, const std::string& word) {
  std::vector<std::string> out;
  for (const std::string& line : {command + " " + word, command + " " + word + " " + word,
                                  command + " A:\\DOC\\A.TXT " + word + " " + word}) {
    if (line.size() <= 255) out.push_back(line);
  }
  return out;
}

class HostileArguments : public CommandTest {
 protected:
  void SetUp() override {
    s.fx.dir.write("DOC/A.TXT", "a");
    s.fx.dir.write("DOC/B.TXT", "b");
    s.fx.dir.mkdir("DOC/SUB");
    ASSERT_TRUE(start({"A:\\DOC\\", "A:\\"}));
  }
};

TEST_F(HostileArguments, WordsThatNameNothingChangeNoFile) {
  // The longest words a line of 255 bytes can carry.
  const std::string words[] = {
      std::string(251, 'x'),
      "A:\\" + std::string(248, 'D'),
      "A:\\" + std::string(247, 'D') + "\\",
      "A:\\DOC\\" + std::string(244, 'N'),
  };
  const std::set<std::string> before = tree_of(s.fx.dir.path());
  for (const char* command : kCommands) {
    for (const std::string& word : words) {
      for (const std::string& line : lines_of(command, word)) {
        EXPECT_EQ(run_lines({line}), std::nullopt) << line.substr(0, 16);
        ASSERT_EQ(tree_of(s.fx.dir.path()), before) << line.substr(0, 16);
        ASSERT_STREQ(current().mask, "*.*");
      }
    }
  }
}

TEST_F(HostileArguments, LegalNamesAtTheirLimitsRunWithinTheirBuffers) {
  // A trail byte 0x5C, a lone lead byte at the end ("mo" pairs it with the name after it),
  // names DOS cuts to 8.3 (and at a control byte), a directory path of 79 bytes.
  std::string deep = "A:\\";
  while (deep.size() + 9 <= 79) deep += "DDDDDDDD\\";
  const std::string words[] = {
      "A:\\\x95\x5C\\",
      "A:\\DOC\\\x95\x5C.\x95\x5C",
      std::string(100, '\x81'),
      "A:\\DOC\\\x81",
      "A:\\DOC\\ABCDEFGHIJ.KLMNO",
      "A:\\DOC\\A\x01.TXT",
      "A:\\\x1B[2J\x07\\",
      deep,
      deep + "ABCDEFGH.TXT",
  };
  for (const char* command : kCommands) {
    for (const std::string& word : words) {
      for (const std::string& line : lines_of(command, word)) {
        EXPECT_EQ(run_lines({line}), std::nullopt) << line.substr(0, 16);
        for (int p = 0; p < 2; ++p) {
          ASSERT_LT(std::strlen(pane(p).path), sizeof pane(p).path);
          ASSERT_LT(std::strlen(pane(p).mask), sizeof pane(p).mask);
        }
      }
    }
  }
}

// Both panes at their 256 entries (the directories hold more): the cursor commands stay inside
// the table at its last slot, and the comparison walks every pair.
class FullPanes : public CommandTest {
 protected:
  void SetUp() override {
    for (const char* side : {"L", "R"}) {
      for (int i = 0; i < 300; ++i) {
        s.fx.dir.write(std::string(side) + "/F" + std::to_string(1000 + i) + ".TXT", "x");
      }
    }
    ASSERT_TRUE(start({"A:\\L\\", "A:\\R\\"}));
    ASSERT_EQ(pane(0).entry_count, kPaneEntries);
    ASSERT_EQ(pane(1).entry_count, kPaneEntries);
  }
};

TEST_F(FullPanes, CursorCommandsStayOnTheTable) {
  struct Case {
    const char* line;
    int cursor, top;            // before
    int want_cursor, want_top;  // after
  };
  const Case cases[] = {
      {"do", 255, 239, 255, 239}, {"pd", 250, 239, 255, 239}, {"en", 0, 0, 255, 0},
      {"ru", 255, 237, 255, 238}, {"ru", 255, 238, 255, 238}, {"rd", 255, 239, 254, 238},
      {"pu", 255, 239, 239, 239}, {"up", 0, 0, 0, 0},         {"to", 255, 239, 0, 0},
  };
  for (const Case& c : cases) {
    current().cursor = static_cast<std::int16_t>(c.cursor);
    current().top = static_cast<std::int16_t>(c.top);
    EXPECT_EQ(run(c.line), Flow::next) << c.line;
    EXPECT_EQ(current().cursor, c.want_cursor) << c.line;
    EXPECT_EQ(current().top, c.want_top) << c.line;
  }
}

TEST_F(FullPanes, CompareMarksEveryEntryOfTheOtherPanesNamesAndMarkAllTakesThemAll) {
  EXPECT_EQ(run("cm E"), Flow::next);
  // Both panes hold the same first 256 names.
  EXPECT_EQ(s.qx->marked_count, kPaneEntries);
  EXPECT_EQ(run("mr"), Flow::next);
  EXPECT_EQ(run("cm U"), Flow::next);
  EXPECT_EQ(s.qx->marked_count, 0);
  EXPECT_EQ(run("ms"), Flow::next);
  EXPECT_EQ(s.qx->marked_count, kPaneEntries);
  EXPECT_EQ(run("mx"), Flow::next);
  EXPECT_EQ(s.qx->marked_count, 0);
}

}  // namespace
}  // namespace qx::test
