// Sort order and display options.
#include <filesystem>

#include "command_test.hpp"

namespace qx::test {
namespace {

// S holds a directory and three files; README.TXT is the newest, A.TXT the oldest. T holds
// two files of its own.
class SortCommands : public CommandTest {
 protected:
  // Only the tree is built here. Each test calls start itself, because the panes and options it is
  // given differ from test to test.
  void SetUp() override {
    s.fx.dir.mkdir("S/D");
    const std::pair<const char*, Stamp> files[] = {
        {"A.TXT", stamp(1990, 1, 1)},
        {"README.TXT", stamp(1995, 1, 1)},
        {"Z.TXT", stamp(1992, 1, 1)},
    };
    for (const auto& [name, when] : files) {
      // Each file holds its own name, so A.TXT and Z.TXT are 5 bytes and README.TXT is 10; the
      // size order relies on that tie. The stamp is set after the write, which would otherwise
      // replace it with the current time.
      s.fx.dir.write(std::string("S/") + name, std::string(name));
      set_time((std::string("A:\\S\\") + name).c_str(), when);
    }
    s.fx.dir.write("T/BIG.DAT", std::string(3000, 'b'));
    s.fx.dir.write("T/SMALL.DAT", "s");
  }
  // The top of 3 is a marker: a pane that is read again comes back with 0, so a test can tell
  // whether that happened.
  void put_cursor(int p, const std::string& name) {
    pane(p).cursor = static_cast<std::int16_t>(index_of(p, name));
    pane(p).top = 3;
  }
};

TEST_F(SortCommands, TheCursorStaysOnItsEntryAtItsNewPlace) {
  struct Case {
    const char* line;
    const char* order;
    int cursor;
  };
  const Case cases[] = {
      {"s3", "D README.TXT Z.TXT A.TXT", 1},
      {"s4", "D A.TXT Z.TXT README.TXT", 3},
      {"s2", "D A.TXT README.TXT Z.TXT", 2},
      {"s0", "A.TXT D README.TXT Z.TXT", 2},  // the search order, directories not grouped
      {"s1", "D A.TXT README.TXT Z.TXT", 2},
  };
  ASSERT_TRUE(start({"A:\\S\\", "A:\\T\\"}));
  for (const Case& c : cases) {
    // The rows share one run, so the entry is looked up in the order the row before left: "s3"
    // leaves it at 1, and "s4" then has to carry it from 1 to 3.
    put_cursor(0, "README.TXT");
    // No row expects 0, so a match below shows that the command itself moved the scan to the
    // cursor.
    s.qx->header_scan_index = 0;
    EXPECT_EQ(run(c.line), Flow::next) << c.line;
    EXPECT_EQ(static_cast<int>(s.qx->sort_mode), c.line[1] - '0');
    EXPECT_EQ(names(0), c.order) << c.line;
    EXPECT_EQ(current().cursor, c.cursor) << c.line;
    EXPECT_EQ(current().top, 0) << c.line;
    EXPECT_EQ(s.qx->header_scan_index, c.cursor) << c.line;
  }
}

TEST_F(SortCommands, AnEntryThatIsGonePutsTheCursorOnTheFirst) {
  ASSERT_TRUE(start({"A:\\S\\"}));
  put_cursor(0, "Z.TXT");
  // Removed after the start, so the pane still lists the file and only the sort's new reading
  // finds it gone.
  std::filesystem::remove(s.fx.dir.path() / "S/Z.TXT");
  EXPECT_EQ(run("s3"), Flow::next);
  EXPECT_EQ(names(0), "D README.TXT A.TXT");
  EXPECT_EQ(current().cursor, 0);
}

TEST_F(SortCommands, WithTwoPanesShownBothAreReadAgainWithTheirCursorsKept) {
  ASSERT_TRUE(start({"-oU", "A:\\S\\", "A:\\T\\"}));
  put_cursor(0, "A.TXT");
  put_cursor(1, "SMALL.DAT");
  EXPECT_EQ(run("s6"), Flow::next);
  EXPECT_EQ(names(0), "D Z.TXT A.TXT README.TXT");  // equal sizes in reverse search order
  EXPECT_EQ(names(1), "SMALL.DAT BIG.DAT");
  EXPECT_EQ(cursor_name(0), "A.TXT");
  EXPECT_EQ(cursor_name(1), "SMALL.DAT");
  // With U the second pane is on screen as well, so it loses the marker too.
  EXPECT_EQ(pane(1).top, 0);
}

TEST_F(SortCommands, WithOnePaneShownTheOtherKeepsItsOrder) {
  ASSERT_TRUE(start({"A:\\S\\", "A:\\T\\"}));
  put_cursor(1, "SMALL.DAT");
  EXPECT_EQ(run("s5"), Flow::next);
  EXPECT_EQ(names(1), "BIG.DAT SMALL.DAT");
  EXPECT_EQ(cursor_name(1), "SMALL.DAT");
  // The marker is still there, so the hidden pane was not read again.
  EXPECT_EQ(pane(1).top, 3);
}

TEST_F(SortCommands, BothPanesOnOneDirectoryKeepEachCursorOnItsEntry) {
  // With "-o" only one pane is shown, yet the hidden one must take the new order too, since it
  // lists the same directory.
  for (const char* options : {"-oU", "-o"}) {
    s.qx = std::make_unique<Qx>(s.fx.dos, s.con, s.clock);  // a new run on the same tree
    ASSERT_TRUE(start({options, "A:\\S\\", "A:\\S\\"})) << options;
    ASSERT_TRUE(s.qx->same_path);
    put_cursor(0, "README.TXT");
    put_cursor(1, "Z.TXT");
    EXPECT_EQ(run("s3"), Flow::next) << options;
    EXPECT_EQ(names(1), "D README.TXT Z.TXT A.TXT") << options;  // the listing was copied
    EXPECT_EQ(cursor_name(0), "README.TXT") << options;
    EXPECT_EQ(cursor_name(1), "Z.TXT") << options;
    // The scan follows the current pane's cursor, README.TXT at 1, and not the other pane's Z.TXT
    // at 2.
    EXPECT_EQ(s.qx->header_scan_index, 1) << options;
  }
}

TEST_F(SortCommands, APaneOnAVanishedDriveMovesToTheTemporaryDirectory) {
  for (const char* options : {"-o", "-oU"}) {
    // Written in each round, because the round before removed the directory. It lies inside the
    // tree of A:, so B: can vanish while A: stays usable.
    s.fx.dir.write("b/B.TXT", "b");
    s.fx.extra_variables = {
        {"QX_DRIVES", "A=" + s.fx.dir.path().string() + ";B=" + (s.fx.dir.path() / "b").string()}};
    s.fx.rebuild();
    s.qx = std::make_unique<Qx>(s.fx.dos, s.con, s.clock);  // a new run on the same tree
    // With one pane shown the current pane is on B:, with two the other one.
    const bool two = options[2] == 'U';
    ASSERT_TRUE(start({options, two ? "A:\\S\\" : "B:\\", two ? "B:\\" : "A:\\S\\"}));
    std::filesystem::remove_all(s.fx.dir.path() / "b");
    // No exit code: losing the drive does not end the program.
    EXPECT_EQ(run_lines({"s3"}), std::nullopt) << options;
    EXPECT_STREQ(pane(two ? 1 : 0).path, "A:\\TMP\\") << options;
    EXPECT_STREQ(pane(two ? 0 : 1).path, "A:\\S\\") << options;
    EXPECT_TRUE(screen_contains(s.con, "ﾄﾞﾗｲﾌﾞB は使えません！ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘにｾｯﾄします")) << options;
  }
}

class OptionCommands : public CommandTest {
 protected:
  // The display options as plain numbers, so that a table row can state all four and one
  // comparison checks them. A date of 1 is what D gives, 2 what T gives.
  struct Options {
    int size, date, two, attr;
    bool operator==(const Options&) const = default;
  };
  Options options() const {
    const DisplayOptions& d = s.qx->display;
    return {d.size_column ? 1 : 0, static_cast<int>(d.date_columns), d.two_pane ? 1 : 0,
            d.attr_letters ? 1 : 0};
  }
};

TEST_F(OptionCommands, OnSetsTheOptionsItNamesAndSwitchesTheRestOff) {
  struct Case {
    const char* line;
    Options want;
    int header_width, other_column;
  };
  // With one pane the header starts at 67 and loses 8 for the size and 9 for each date step: "on
  // SDT" leaves 67 - 8 - 18 = 41. With two it starts at 53 and loses each amount twice, while the
  // other pane's column moves left from 67 once: "on ud" gives 53 - 18 = 35 and 67 - 9 = 58.
  const Case cases[] = {
      {"on ud", {0, 1, 1, 0}, 35, 58},
      {"on SDT", {1, 2, 0, 0}, 41, 81},  // of D and T the later counts
      {"on tdA", {0, 1, 0, 1}, 58, 81},
      {"on x", {0, 0, 0, 0}, 67, 81},  // other letters are ignored
      {"on", {0, 0, 0, 0}, 67, 81},    // without letters nothing changes
  };
  // Starts with size, time and attributes on, so the first row has to switch options off as well
  // as on.
  ASSERT_TRUE(start({"-oSTA"}));
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), Flow::next) << c.line;
    EXPECT_EQ(options(), c.want) << c.line;
    EXPECT_EQ(s.qx->header_width, c.header_width) << c.line;
    EXPECT_EQ(s.qx->other_column, c.other_column) << c.line;
  }
  // The last row ran with everything already off, where a bare "on" that cleared the options would
  // go unnoticed. Here all are on. They are set directly, without the widths being recomputed, so
  // only the options are checked.
  s.qx->display = {true, DateColumns::date_and_time, true, true};
  EXPECT_EQ(run("on"), Flow::next);
  EXPECT_EQ(options(), (Options{1, 2, 1, 1}));
}

TEST_F(OptionCommands, ToggleCommandsStepOneOptionAndRecomputeTheWidths) {
  struct Case {
    const char* line;
    Options want;
    int header_width, other_column;
  };
  // Each row starts from the state the row before left, so the order matters and a new row changes
  // what the later ones must expect. The last row ends with everything off again.
  const Case cases[] = {
      {"da", {0, 1, 0, 0}, 58, 81}, {"da", {0, 2, 0, 0}, 49, 81},
      {"da", {0, 0, 0, 0}, 67, 81},  // three times: back where it began
      {"si", {1, 0, 0, 0}, 59, 81}, {"uo", {1, 0, 1, 0}, 37, 59},
      {"at", {1, 0, 1, 1}, 37, 59},  // the widths do not depend on it
      {"si", {0, 0, 1, 1}, 53, 67}, {"uo", {0, 0, 0, 1}, 67, 81},
      {"at", {0, 0, 0, 0}, 67, 81},
  };
  ASSERT_TRUE(start());
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), Flow::next) << c.line;
    EXPECT_EQ(options(), c.want) << c.line;
    EXPECT_EQ(s.qx->header_width, c.header_width) << c.line;
    EXPECT_EQ(s.qx->other_column, c.other_column) << c.line;
  }
}

}  // namespace
}  // namespace qx::test
