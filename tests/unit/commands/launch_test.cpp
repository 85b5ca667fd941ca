// "lz": the rows of key code 115 against the files of a directory on real files (drive A:).
#include "commands/launch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/internal.hpp"
#include "config/key_file.hpp"
#include "core/messages.hpp"
#include "program_fixture.hpp"

namespace qx {
namespace {

class Launch : public test::CommandTest {
 protected:
  Launch() {
    // Host byte order is the search order: B.TXT comes before a.doc.
    fx.dir.write("DIR/B.TXT", "b");
    fx.dir.write("DIR/a.doc", "a");
  }

  void keys(std::string_view text) {
    config::MemoryLines lines(text);
    read_key_lines(qx, lines);
  }

  // The chosen line, or the kind of choice when there is none.
  std::string choice(const char* dir) {
    std::array<char, kLaunchLine> line{};
    switch (choose_launch_line(qx, dir, line)) {
      case LaunchChoice::no_rows:
        return "(no rows)";
      case LaunchChoice::no_fitting_file:
        return "(no fitting file)";
      case LaunchChoice::too_long:
        return "(too long)";
      case LaunchChoice::line:
        break;
    }
    return line.data();
  }
};

TEST_F(Launch, FilesInSearchOrderSplitAtTheFirstDot) {
  fx.dir.write("DIR/README", "r");
  fx.dir.write("DIR/SUB/X.DOC", "x");
  const LaunchFiles files = list_launch_files(qx, "A:\\DIR\\");
  std::vector<std::string> seen;
  for (int i = 0; i < files.count; ++i) {
    seen.push_back(std::string(files.file[i].name) + "|" + files.file[i].ext);
  }
  // ".", ".." and SUB are directories: passed over.
  EXPECT_EQ(seen, (std::vector<std::string>{"B|.TXT", "README|", "A|.DOC"}));
}

TEST_F(Launch, RowOrderDecidesBeforeDirectoryOrder) {
  struct Case {
    const char* key_file;
    const char* line;
  };
  const Case cases[] = {
      {"[L]\t.DOC\tDOCVIEW\n\t.TXT\tTXTVIEW\n", "DOCVIEW A:\\DIR\\A.DOC"},
      {"[L]\t.TXT\tTXTVIEW\n\t.DOC\tDOCVIEW\n", "TXTVIEW A:\\DIR\\B.TXT"},
      {"[L]\t.LZH\tLHA\n\t.DOC\tDOCVIEW -r\n", "DOCVIEW -r A:\\DIR\\A.DOC"},
      // The first definition of [L] wins; rows of another key are not its rows.
      {"[L]\t.LZH\tLHA\nA\t.DOC\tOTHER\n\t.TXT\tOTHER\n[L]\t.TXT\tLATER\n", "(no fitting file)"},
      // "*", "_" and "\" never fit; the dot alone fits a name without an extension.
      {"[L]\t*\tANY\n\t_\tMARKED\n\t\\\tDIRS\n", "(no fitting file)"},
      {"[L]\t.\tPLAIN\n", "(no fitting file)"},
      // The command text is taken as it stands: no macro is expanded.
      {"[L]\t.TXT\tVIEW $C\n", "VIEW $C A:\\DIR\\B.TXT"},
      {"A\t*\tNOT-A-LAUNCHER\n", "(no rows)"},
      {"; no rows at all\n", "(no rows)"},
  };
  for (const Case& c : cases) {
    keys(c.key_file);
    EXPECT_EQ(choice("A:\\DIR\\"), c.line) << c.key_file;
  }
  fx.dir.write("DIR/README", "r");
  keys("[L]\t.\tPLAIN\n");
  EXPECT_EQ(choice("A:\\DIR\\"), "PLAIN A:\\DIR\\README");
}

// The walk looks at the first 100 entries of the search, "." and ".." and directories
// included: a fitting file after them is not found.
TEST_F(Launch, OnlyTheFirstHundredEntriesAreLookedAt) {
  struct Case {
    bool directories;  // what fills the directory before Z.DOC
    int fill;
    const char* line;
  };
  const Case cases[] = {
      {true, 97, "DOCVIEW A:\\MANY\\Z.DOC"},  // Z.DOC is entry 100
      {true, 98, "(no fitting file)"},        // entry 101
      {false, 97, "DOCVIEW A:\\MANY\\Z.DOC"},
      {false, 98, "(no fitting file)"},
  };
  keys("[L]\t.DOC\tDOCVIEW\n");
  for (const Case& c : cases) {
    std::filesystem::remove_all(fx.dir.path() / "MANY");
    for (int i = 0; i < c.fill; ++i) {
      const std::string name = "MANY/F" + std::to_string(1000 + i);
      if (c.directories) {
        fx.dir.mkdir(name);
      } else {
        fx.dir.write(name + ".EXE", "");
      }
    }
    fx.dir.write("MANY/Z.DOC", "z");
    EXPECT_EQ(choice("A:\\MANY\\"), c.line) << c.directories << " " << c.fill;
  }
}

// Without its final backslash the path is the beginning of a pattern: A:\DIR searches
// A:\DIR*.*, the entries of A:\ whose names begin with DIR. The line names the file found
// there.
TEST_F(Launch, PathWithoutItsFinalBackslashSearchesItsParent) {
  fx.dir.write("ABC.DOC", "not matched by the pattern");
  fx.dir.write("DIRX.DOC", "x");
  fx.dir.write("表X.DOC", "a name whose lead byte's trail byte is 0x5C");
  keys("[L]\t.DOC\tDOCVIEW\n");
  EXPECT_EQ(choice("A:\\DIR"), "DOCVIEW A:\\DIRX.DOC");
  EXPECT_EQ(choice("A:\\DIR\\"), "DOCVIEW A:\\DIR\\A.DOC");
  EXPECT_EQ(choice("A:\\\x95\x5c"), "DOCVIEW A:\\\x95\x5cX.DOC");
  EXPECT_EQ(choice("A:\\NONE\\"), "(no fitting file)");
}

TEST_F(Launch, StartsTheRowsProgramOnTheFileAsAProgramLine) {
  program("record", "printf '%s|' \"$@\" >> \"$OUT\"\n");
  fx.extra_variables = {{"OUT", fx.host("out")}};
  fx.rebuild();
  keys("[L]\t.DOC\tRECORD -v\n");
  const LineResult result = run_internal(qx, "lz A:\\DIR\\");
  EXPECT_EQ(result.flow, Flow::next);
  EXPECT_EQ(fx.dir.read("out"), "-v|" + fx.host("DIR/a.doc") + "|");
  EXPECT_EQ(result.request, PostCommand::program_ran);
  EXPECT_EQ(qx.last_exit_status, 0);
  EXPECT_EQ(program_name(), "RECORD");
}

TEST_F(Launch, TooLongALineIsNotStarted) {
  // 242 bytes of command, a blank, "A:\DIR\" and "A.DOC": 255 bytes, the longest that fits.
  for (std::size_t length : {241u, 242u}) {
    keys("[L]\t.DOC\t" + std::string(length, 'X') + "\n");
    EXPECT_EQ(choice("A:\\DIR\\"), std::string(length, 'X') + " A:\\DIR\\A.DOC");
  }
  keys("[L]\t.DOC\t" + std::string(243, 'X') + "\n");
  EXPECT_EQ(choice("A:\\DIR\\"), "(too long)");
  EXPECT_EQ(run_internal(qx, "lz A:\\DIR\\").flow, Flow::next);
  EXPECT_EQ(con.row_bytes(2).rfind(msg::kMsgLineTooLong + 2, 0), 0u);
}

// "lz" needs its directory: alone it searches nowhere, not even the
// current directory that a pattern without a directory would search.
TEST_F(Launch, WithoutADirectoryNothingStarts) {
  program("record", "echo ran >> \"$OUT\"\n");
  fx.extra_variables = {{"OUT", fx.host("out")}};
  fx.rebuild();
  fx.dir.write("HERE.DOC", "in the current directory");
  keys("[L]\t.DOC\tRECORD\n");
  for (const char* line : {"lz", "lz  "}) {
    const LineResult result = run_internal(qx, line);
    EXPECT_EQ(result.flow, Flow::next) << line;
    EXPECT_FALSE(std::filesystem::exists(fx.dir.path() / "out")) << line;
    EXPECT_EQ(result.request, PostCommand::nothing) << line;
    EXPECT_EQ(con.cells(), MemoryConsole().cells()) << line;
  }
}

TEST_F(Launch, CommandWritesWhyNothingStarts) {
  struct Case {
    const char* key_file;
    const char* line;
    const char* shown;  // nullptr: nothing written
  };
  const Case cases[] = {
      {"[L]\t.LZH\tLHA\n", "lz A:\\DIR\\", msg::kMsgNoFittingFile},
      {"[L]\t.DOC\tDOCVIEW\n", "lz A:\\NONE\\", msg::kMsgNoFittingFile},
      {"; no rows\n", "lz A:\\DIR\\", nullptr},
  };
  for (const Case& c : cases) {
    MemoryConsole fresh;
    Qx q{fx.dos, fresh, clock};
    config::MemoryLines lines(c.key_file);
    read_key_lines(q, lines);
    EXPECT_EQ(run_internal(q, c.line).flow, Flow::next) << c.line;
    if (c.shown == nullptr) {
      EXPECT_EQ(fresh.cells(), MemoryConsole().cells()) << c.key_file;
    } else {
      EXPECT_EQ(fresh.row_bytes(2).rfind(c.shown + 2, 0), 0u) << c.key_file;  // after "\r\n"
    }
  }
}

}  // namespace
}  // namespace qx
