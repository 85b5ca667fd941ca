// Directories, drives, the mask, the pane switch, the DOS current directory; renaming and the
// description file.
#include <algorithm>
#include <filesystem>

#include "command_test.hpp"
#include "console/keyboard_layout.hpp"
#include "core/messages.hpp"
#include "panes/paths.hpp"

namespace qx::test {
namespace {

// A:\DOC\ holds the directory MEMO and two files.
class PaneCommands : public CommandTest {
 protected:
  // The tree is laid down before start(), because the panes are read at start-up. Files that a
  // case writes after start() are on disk but not yet in a pane's list, and several cases below
  // use that to tell whether a command read the pane again.
  void SetUp() override {
    s.fx.dir.mkdir("DOC/MEMO");
    s.fx.dir.write("DOC/A.TXT", "a");
    s.fx.dir.write("DOC/README.TXT", "read me");
  }
  // Moves pane `p` to `dir` as a start for a case.
  void go(int p, const std::string& dir) {
    std::string target = dir;
    // set_pane_dir takes a writable char pointer, so it gets a local copy and not the caller's
    // const string.
    set_pane_dir(*s.qx, p, target.data());
    // A failed ASSERT leaves only this helper and not the calling test, which goes on with its own
    // checks.
    ASSERT_STREQ(pane(p).path, dir.c_str());
  }
  // The names of the regular files in a host directory of the tree, sorted, blank-separated.
  std::string files_in(const std::string& relative) const {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(host(relative))) {
      if (e.is_regular_file()) found.push_back(e.path().filename().string());
    }
    // directory_iterator gives no fixed order, so the names are sorted before they are compared
    // with a literal.
    std::sort(found.begin(), found.end());
    std::string out;
    for (const std::string& name : found) out += (out.empty() ? "" : " ") + name;
    return out;
  }
  std::filesystem::path host(const std::string& relative) const {
    return s.fx.dir.path() / relative;
  }
};

TEST_F(PaneCommands, DiAndUdMoveTheirPaneByEveryTargetForm) {
  struct Case {
    const char* from;
    const char* target;
    const char* want_path;
    // The entry under the cursor; "" the first entry, nullptr unchanged (entry 1).
    const char* want_cursor;
  };
  // This comes to 3 + 77 + 1 = 81 characters. The row that uses it expects path and cursor to stay
  // as they were.
  const std::string too_long = "A:\\" + std::string(77, 'D') + "\\";
  const Case cases[] = {
      {"A:\\DOC\\MEMO\\", "..", "A:\\DOC\\", "MEMO"},
      {"A:\\DOC\\", "..\\whatever", "A:\\", "DOC"},  // only the two dots count
      {"A:\\", "A:\\DOC\\README.TXT", "A:\\DOC\\", "README.TXT"},
      {"A:\\", "a:\\doc\\", "A:\\doc\\", ""},  // only the drive letter is upper-cased
      {"A:\\DOC\\", "a:", "A:\\", ""},
      {"A:\\DOC\\", "a", "A:\\", ""},
      {"A:\\DOC\\", "A:\\", "A:\\", ""},
      {"A:\\", "..", "A:\\", nullptr},  // a root has no parent
      {"A:\\", "DOC", "A:\\", nullptr},
      {"A:\\", "\\DOC", "A:\\", nullptr},
      {"A:\\", "A:DOC", "A:\\", nullptr},
      {"A:\\", "A:\\NOPE\\", "A:\\", nullptr},
      {"A:\\", "Q:", "A:\\", nullptr},
      {"A:\\", too_long.c_str(), "A:\\", nullptr},
  };
  ASSERT_TRUE(start());
  for (const char* command : {"di", "ud"}) {
    for (const Case& c : cases) {
      const std::string line = std::string(command) + " " + c.target;
      // "di" begins with d and means the current pane. For "ud" the index is flipped with ^ 1,
      // which turns 0 into 1 and 1 into 0.
      const int p = command[0] == 'd' ? current_index() : current_index() ^ 1;
      go(p, c.from);
      go(p ^ 1, "A:\\DOC\\MEMO\\");
      // Set after both go() calls, so that their reads cannot disturb it. The value 1 tells a
      // refused target, which leaves it, from a successful move that puts the cursor on entry 0.
      pane(p).cursor = 1;
      EXPECT_EQ(run(line), Flow::next) << line;
      EXPECT_STREQ(pane(p).path, c.want_path) << line;
      EXPECT_STREQ(pane(p ^ 1).path, "A:\\DOC\\MEMO\\") << line;
      if (c.want_cursor == nullptr) {
        EXPECT_EQ(pane(p).cursor, 1) << line;
      } else if (c.want_cursor[0] == '\0') {
        EXPECT_EQ(pane(p).cursor, 0) << line;
      } else {
        EXPECT_EQ(cursor_name(p), c.want_cursor) << line;
      }
    }
  }
}

TEST_F(PaneCommands, DiAndUdWithoutATargetReadTheirPaneAgain) {
  ASSERT_TRUE(start({"A:\\DOC\\", "A:\\DOC\\MEMO\\"}));
  s.fx.dir.write("DOC/B.TXT", "b");
  s.fx.dir.write("DOC/MEMO/NOTE.TXT", "n");
  // The list grows from three names to four, and the cursor must keep its number 2 instead of
  // going back to the first entry.
  current().cursor = 2;
  EXPECT_EQ(run("di"), Flow::next);
  EXPECT_EQ(names(0), "MEMO A.TXT B.TXT README.TXT");
  EXPECT_EQ(current().cursor, 2);
  // NOTE.TXT is on disk by now, but di read only its own pane. The empty list lasts until ud reads
  // pane 1.
  EXPECT_EQ(names(1), "");
  EXPECT_EQ(run("ud"), Flow::next);
  EXPECT_EQ(names(1), "NOTE.TXT");
}

// "d<" and "d>" go to the nearest drive below or above that can be used, over the letters the
// table leaves out (here C to P, R to Y) and over a drive whose directory is gone (Q); from the
// first or the last drive they stay.
TEST_F(PaneCommands, DriveStepsGoToTheNearestDriveInTheTable) {
  s.fx.dir.mkdir("b");
  s.fx.dir.mkdir("z");
  s.fx.extra_variables = {{"QX_DRIVES", "A=" + host("").string() + ";B=" + host("b").string() +
                                            ";Q=" + host("gone").string() +
                                            ";Z=" + host("z").string()}};
  s.fx.rebuild();
  struct Case {
    const char* from;
    const char* line;
    const char* want_path;
  };
  const Case cases[] = {
      {"B:\\", "d<", "A:\\"}, {"A:\\", "d>", "B:\\"},
      {"A:\\", "d<", "A:\\"}, {"B:\\", "d>", "Z:\\"},
      {"Z:\\", "d>", "Z:\\"}, {"Z:\\", "d<", "B:\\"},
  };
  ASSERT_TRUE(start());
  for (const Case& c : cases) {
    go(0, c.from);
    EXPECT_EQ(run(c.line), Flow::next) << c.from << " " << c.line;
    EXPECT_STREQ(current().path, c.want_path) << c.from << " " << c.line;
  }
}

TEST_F(PaneCommands, MuReadsThePaneWithTheMaskOrRefusesItAndKeepsTheOld) {
  struct Case {
    const char* line;
    const char* want_mask;
    const char* want_names;
    bool too_long_message;
  };
  const Case cases[] = {
      {"mu *.TXT", "*.TXT", "A.TXT README.TXT", false},
      {"mu ABCDEFGHIJKL.TXT", "*.TXT", "A.TXT README.TXT", true},  // 16 characters
      {"mu R*.T?T", "R*.T?T", "README.TXT", false},
      {"mu A:\\*.*", "R*.T?T", "README.TXT", false},  // another directory: ignored
      {"mu MEMO\\*.*", "R*.T?T", "README.TXT", false},
      {"mu A:*.*", "R*.T?T", "README.TXT", false},
      {"mu MEMO/*", "R*.T?T", "README.TXT", false},
      {"mu", "R*.T?T", "README.TXT", false},
      {"mu ABCDEFGHIJK.TX", "ABCDEFGHIJK.TX", "", false},  // 15 characters fit
      {"mu \x95\x5C*.*", "\x95\x5C*.*", "", false},        // a trail byte 0x5C is no backslash
      {"mu *.*", "*.*", "MEMO A.TXT README.TXT", false},
  };
  ASSERT_TRUE(start({"A:\\DOC\\"}));
  for (const Case& c : cases) {
    clear_message_area();
    EXPECT_EQ(run(c.line), Flow::next) << c.line;
    EXPECT_STREQ(current().mask, c.want_mask) << c.line;
    EXPECT_EQ(names(0), c.want_names) << c.line;
    EXPECT_EQ(screen_contains(s.con, "ﾏｽｸが長過ぎます (15 文字まで)"), c.too_long_message) << c.line;
  }
}

TEST_F(PaneCommands, UrReadsTheNewCurrentPaneOnlyWhenThePathsDiffer) {
  struct Case {
    const char* other_dir;
    const char* added;  // a file made after start-up in the other pane's directory
    bool re_read;
  };
  // The added file is the probe. It is written after both panes were read, so it can be in pane
  // 1's list only if ur read that pane again. With equal paths the old list stays.
  const Case cases[] = {
      {"A:\\DOC\\MEMO\\", "DOC/MEMO/NEW.TXT", true},
      {"A:\\DOC\\", "DOC/NEW.TXT", false},
  };
  for (const Case& c : cases) {
    s.qx = std::make_unique<Qx>(s.fx.dos, s.con, s.clock);  // a new run on the same tree
    ASSERT_TRUE(start({"A:\\DOC\\", c.other_dir}));
    s.fx.dir.write(c.added, "n");
    EXPECT_EQ(run("ur"), Flow::next) << c.other_dir;
    EXPECT_EQ(current_index(), 1) << c.other_dir;
    EXPECT_EQ(index_of(1, "NEW.TXT") >= 0, c.re_read) << c.other_dir;
    EXPECT_EQ(run("ur"), Flow::next) << c.other_dir;
    EXPECT_EQ(current_index(), 0) << c.other_dir;
    std::filesystem::remove(host(c.added));
  }
}

TEST_F(PaneCommands, CdTakesTheFirstByteAsTheDriveAndLeavesThePanes) {
  // The directory f lies in drive A's tree and is also the root of drive F. For "cd foo" the first
  // byte f selects that drive, and the whole word then names FOO on it.
  s.fx.dir.mkdir("f/FOO");
  s.fx.extra_variables = {{"QX_DRIVES", "A=" + host("").string() + ";F=" + host("f").string()}};
  s.fx.rebuild();
  struct Case {
    const char* line;
    const char* want_current_dir;
    std::uint16_t want_path_attr;  // of pane 0, at A:\DOC\ throughout
  };
  // The current directory carries over from row to row, so a refused line expects the previous
  // value. The attribute follows drive A's own current directory: "cd foo" goes to drive F and
  // leaves 0x20F, while "cd a:\" moves A: away from pane 0's directory and gives 0x0F.
  const Case cases[] = {
      {"cd A:\\DOC", "A:\\DOC\\", 0x20F},
      {"cd Q:\\X", "A:\\DOC\\", 0x20F},  // neither drive nor directory exists
      {"cd", "A:\\DOC\\", 0x20F},
      {"cd foo", "F:\\FOO\\", 0x20F},  // the relative foo is looked up on drive F
      {"cd a:\\", "A:\\", 0x0F},
  };
  ASSERT_TRUE(start({"A:\\DOC\\", "F:\\"}));
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), Flow::next) << c.line;
    EXPECT_STREQ(s.qx->current_dir, c.want_current_dir) << c.line;
    EXPECT_EQ(pane(0).path_attr, c.want_path_attr) << c.line;
    EXPECT_STREQ(pane(0).path, "A:\\DOC\\") << c.line;
    EXPECT_STREQ(pane(1).path, "F:\\") << c.line;
  }
}

TEST_F(PaneCommands, MdMakesTheDirectoryAndReadsNoPane) {
  ASSERT_TRUE(start({"A:\\DOC\\"}));
  // The second line meets an existing directory, the third a missing parent, and the fourth has no
  // name. None of them stops the command, unlike a failing re.
  for (const char* line : {"md A:\\DOC\\NEW", "md A:\\DOC\\NEW", "md A:\\NO\\NEW", "md"}) {
    EXPECT_EQ(run(line), Flow::next) << line;
  }
  EXPECT_TRUE(std::filesystem::is_directory(host("DOC/NEW")));
  EXPECT_FALSE(std::filesystem::exists(host("NO")));
  EXPECT_EQ(names(0), "MEMO A.TXT README.TXT");
}

// A failed rename says nothing; a missing name is told.
TEST_F(PaneCommands, ReDropsTheRestOfTheCommandWhenTheRenameFails) {
  struct Case {
    const char* line;
    Flow want;
    const char* want_files;  // DOC's files afterwards
    const char* message;     // "" none
  };
  const Case cases[] = {
      {"re A:\\DOC\\A.TXT A:\\DOC\\B.TXT", Flow::next, "B.TXT README.TXT", ""},
      {"re A:\\DOC\\B.TXT A:\\DOC\\README.TXT", Flow::drop_rest, "B.TXT README.TXT", ""},
      {"re A:\\DOC\\GONE.TXT A:\\DOC\\C.TXT", Flow::drop_rest, "B.TXT README.TXT", ""},
      {"re A:\\DOC\\B.TXT", Flow::drop_rest, "B.TXT README.TXT",
       "新しい名前がありません (re 今の名前 新しい名前)"},
      {"re", Flow::drop_rest, "B.TXT README.TXT",
       "改名するﾌｧｲﾙと新しい名前がありません (re 今の名前 新しい名前)"},
      {"re A:\\DOC\\B.TXT C.TXT", Flow::next, "C.TXT README.TXT", ""},  // relative: the current dir
  };
  ASSERT_TRUE(start({"A:\\DOC\\"}));
  ASSERT_EQ(run("cd A:\\DOC"), Flow::next);
  for (const Case& c : cases) {
    clear_message_area();
    EXPECT_EQ(run(c.line), c.want) << c.line;
    EXPECT_EQ(files_in("DOC"), c.want_files) << c.line;
    const std::string shown = s.row(23) + s.row(24) + s.row(25);
    EXPECT_EQ(shown.find(c.message[0] ? c.message : "名前がありません") != std::string::npos,
              c.message[0] != '\0')
        << c.line << "\n" << shown;
  }
  EXPECT_EQ(run_lines({"re A:\\DOC\\GONE A:\\DOC\\X", "ms"}), std::nullopt);
  EXPECT_EQ(s.qx->marked_count, 0);  // "ms" did not run
}

TEST_F(PaneCommands, WrWritesTheDescriptionFileOfTheCurrentPane) {
  ASSERT_TRUE(start({"A:\\DOC\\"}));
  // The entry's index in pane 0 is also its slot in header_cache, so A.TXT must be in the list.
  // The text exists only in memory until wr writes it.
  std::strcpy(s.qx->header_cache[static_cast<std::size_t>(index_of(0, "A.TXT"))].data(),
              "the letter a");
  EXPECT_EQ(run("wr"), Flow::next);
  const std::string text = s.fx.dir.read("DOC/DIR_HEAD.QX");
  // The name is padded with blanks to eight bytes (A and seven blanks), then come the extension
  // and, with no gap, the description and CR LF.
  EXPECT_NE(text.find("A       .TXTthe letter a\r\n"), std::string::npos) << text;
  std::uint8_t attr = 0;
  ASSERT_EQ(s.fx.dos.get_attributes("A:\\DOC\\DIR_HEAD.QX", attr), dos::kOk);
  EXPECT_EQ(attr, dos::kHidden | dos::kSystem);
}

// "ds" edits the description of the entry under the cursor in the line editor and writes the
// description file at once; ESC changes nothing. A text is cut to a header's 67 bytes, never
// inside a double-byte character; an emptied text leaves a file to the extraction and a
// directory showing nothing. System files (and labels, and the description file) have none.
TEST_F(PaneCommands, DsWritesTheDescriptionOfTheEntryUnderTheCursor) {
  constexpr std::uint16_t kReturn = keys::kReturn << 8 | '\r';
  constexpr std::uint16_t kEsc = keys::kEsc << 8 | 0x1B;
  constexpr std::uint16_t kBs = keys::kBackspace << 8 | 0x08;
  const auto typed = [](const std::string& text) {
    std::vector<std::uint16_t> keys;
    for (char c : text) {
      const auto byte = static_cast<std::uint8_t>(c);
      keys.push_back(static_cast<std::uint16_t>((byte < 0x80 ? 0x20 : keys::kText) << 8 | byte));
    }
    return keys;
  };
  const auto then = [](std::vector<std::uint16_t> keys, std::vector<std::uint16_t> more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  struct Case {
    const char* what;
    const char* name;
    std::string before;  // the header text the editor opens on
    std::vector<std::uint16_t> keys;
    Flow flow;
    std::string after;  // the header text afterwards
    std::string line;   // the entry's line in DIR_HEAD.QX afterwards; empty: the file unchanged
    const char* message = nullptr;
  };
  const std::string kanji = "\x88\x9F";  // a double-byte character across bytes 67 and 68
  const Case cases[] = {
      {"typed over the old text", "A.TXT", "old",
       then({kBs, kBs, kBs}, then(typed("new"), {kReturn})), Flow::next, "new",
       "A       .TXTnew\r\n"},
      {"trailing blanks left off", "README.TXT", "read me" + std::string(60, ' '),
       then(typed("!"), {kReturn}), Flow::next, "read me!", "README  .TXTread me!\r\n"},
      {"ESC", "README.TXT", "kept", then(typed("x"), {kEsc}), Flow::drop_rest, "kept", ""},
      {"cut before a double-byte character", "A.TXT", "",
       then(typed(std::string(66, 'a') + kanji + "zz"), {kReturn}), Flow::next,
       std::string(66, 'a'), "A       .TXT" + std::string(66, 'a') + "\r\n",
       msg::kMsgDescriptionCut},
      {"a file emptied", "A.TXT", "old", {kBs, kBs, kBs, kReturn}, Flow::next, "",
       "A       .TXT\r\n"},
      {"a directory emptied", "MEMO", "notes", then(std::vector<std::uint16_t>(5, kBs), {kReturn}),
       Flow::next, " ", "MEMO         \r\n"},
      {"a system file", "SYS.BIN", "", {}, Flow::next, "", "", msg::kMsgNoDescription},
  };
  s.fx.dir.write("DOC/SYS.BIN", "s");
  ASSERT_TRUE(start({"A:\\DOC\\"}));
  set_attributes("A:\\DOC\\SYS.BIN", dos::kSystem);
  ASSERT_EQ(run("di"), Flow::next);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int i = index_of(0, c.name);
    ASSERT_GE(i, 0);
    current().cursor = static_cast<std::int16_t>(i);
    HeaderText& header = s.qx->header_cache[static_cast<std::size_t>(i)];
    std::memcpy(header.data(), c.before.c_str(), c.before.size() + 1);
    std::error_code gone;
    const std::string old = std::filesystem::exists(host("DOC/DIR_HEAD.QX"), gone)
                                ? s.fx.dir.read("DOC/DIR_HEAD.QX")
                                : "(none)";
    clear_message_area();
    request = PostCommand::nothing;
    for (std::uint16_t k : c.keys) s.con.push_key(k);
    EXPECT_EQ(run("ds"), c.flow);
    EXPECT_EQ(std::string(header.data()), c.after);
    EXPECT_EQ(request,
              c.flow == Flow::next ? PostCommand::nothing : PostCommand::cancelled);
    if (c.message != nullptr) {
      EXPECT_TRUE(screen_contains(s.con, utf8_of(std::string(c.message).substr(2))))
          << screen_text(s.con);
    }
    const std::string now = std::filesystem::exists(host("DOC/DIR_HEAD.QX"), gone)
                                ? s.fx.dir.read("DOC/DIR_HEAD.QX")
                                : "(none)";
    if (c.line.empty()) {
      EXPECT_EQ(now, old);
    } else {
      EXPECT_NE(now.find(c.line), std::string::npos) << now;
    }
  }
}

}  // namespace
}  // namespace qx::test
