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

}  // namespace
}  // namespace qx::test
