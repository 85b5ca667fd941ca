// Pause, confirmation, the user screen, quit, and the configuration files read again.
#include "command_test.hpp"

namespace qx::test {
namespace {

// A key word carries the scan code in its high byte and the character in its low byte, so 'y'
// becomes 0x1579.
constexpr std::uint16_t kScanY = 0x15;

class FlowCommands : public CommandTest {
 protected:
  // The root's QX.KEY and QX.EXT are markable files: "ms" marks them, "mr" clears them.
  bool marks_set() const { return s.qx->marked_count > 0; }
};

TEST_F(FlowCommands, PaAndOkDropTheRestWhenTheUserCancels) {
  struct Case {
    const char* line;
    std::uint16_t key;
    bool goes_on;
    const char* shown;  // the prompt, or what the cancel wrote after it
  };
  const Case cases[] = {
      {"pa", kKeyEsc, false, "pa  [ Hit any key ]  Cancel"},
      {"pa", kKeyX, true, "pa  [ Hit any key ]"},
      {"pa", kKeyReturn, true, "pa  [ Hit any key ]"},
      {"ok", kScanY << 8 | 'y', true, "Ok? Yes=Y or RET"},
      {"ok", kScanY << 8 | 'Y', true, "Ok? Yes=Y or RET"},   // with SHIFT
      {"ok", kScanY << 8 | 0xDD, true, "Ok? Yes=Y or RET"},  // in kana
      {"ok", kKeyReturn, true, "Ok? Yes=Y or RET"},
      {"ok", kKeyX, false, "okOk? Yes=Y or RET"},  // then "Cancel" on a line of its own
      {"ok", kKeyEsc, false, "okOk? Yes=Y or RET"},
  };
  ASSERT_TRUE(start());
  for (const Case& c : cases) {
    request = PostCommand::nothing;
    ASSERT_EQ(run("mr"), Flow::next);
    clear_message_area();
    s.con.push_key(c.key);
    EXPECT_EQ(run_lines({c.line, "ms"}), std::nullopt) << c.line;
    EXPECT_TRUE(s.con.script_empty()) << c.line;
    EXPECT_EQ(marks_set(), c.goes_on) << c.line << " " << c.key;
    EXPECT_EQ(request, c.goes_on ? PostCommand::nothing : PostCommand::cancelled)
        << c.line << " " << c.key;
    EXPECT_TRUE(screen_contains(s.con, c.shown)) << c.line << " " << c.key;
    EXPECT_EQ(s.row(25), c.goes_on          ? "ms"
                         : c.line[0] == 'o' ? "Cancel"
                                            : c.shown)
        << c.line << " " << c.key;
  }
}

// The request of the last line that made one is what the command leaves key dispatch: a cancel
// after a program skips the program's end, a program after a refused tree has it.
TEST_F(FlowCommands, TheLastRequestOfTheLinesIsTheCommands) {
  s.fx.dir.write("OLD/X.TXT", "x");
  struct Case {
    std::vector<std::string> lines;
    std::uint16_t key;  // 0: no key is read
    PostCommand request;
    bool marks;  // whether the last "ms" ran
  };
  const Case cases[] = {
      {{"NOSUCHPROG", "pa", "ms"}, kKeyEsc, PostCommand::cancelled, false},
      {{"pa", "NOSUCHPROG"}, kKeyX, PostCommand::program_ran, false},
      {{"rm A:\\OLD ?", "NOSUCHPROG"}, kKeyX, PostCommand::program_ran, false},
      {{"NOSUCHPROG", "rm A:\\OLD ?", "ms"}, kKeyX, PostCommand::cancelled, true},
      {{"ms", "mr"}, 0, PostCommand::nothing, false},
  };
  ASSERT_TRUE(start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front() + " " + c.lines.back());
    ASSERT_EQ(run("mr"), Flow::next);
    if (c.key != 0) s.con.push_key(c.key);
    EXPECT_EQ(run_lines(c.lines), std::nullopt);
    EXPECT_TRUE(s.con.script_empty());
    EXPECT_EQ(request, c.request);
    EXPECT_EQ(marks_set(), c.marks);
    EXPECT_TRUE(std::filesystem::exists(s.fx.dir.path() / "OLD"));
  }
}

// Marks that are still set prove both halves: "ms" ran before "qu", and "mr" after it did not.
TEST_F(FlowCommands, QuEndsTheProgramAndTheLinesAfterItDoNotRun) {
  ASSERT_TRUE(start());
  EXPECT_EQ(run_lines({"ms", "qu", "mr"}), kExitNormal);
  EXPECT_TRUE(marks_set());
}

TEST_F(FlowCommands, UsShowsTheSavedUserScreenUntilAKeyAndKeepsIt) {
  s.con.put_string("user@host:~$ ls");
  ASSERT_TRUE(start());
  ASSERT_FALSE(screen_contains(s.con, "user@host:~$ ls"));
  s.con.push_key(kKeyX);
  EXPECT_EQ(run("us"), Flow::next);
  EXPECT_TRUE(s.con.script_empty());
  EXPECT_EQ(s.row(1), "user@host:~$ ls");
  ASSERT_TRUE(s.qx->user_screen);

  s.qx->user_screen.reset();  // none saved: only the key is waited for
  s.con.push_key(kKeyX);
  EXPECT_EQ(run("us"), Flow::next);
  EXPECT_TRUE(s.con.script_empty());
}

class ConfigCommands : public CommandTest {};

TEST_F(ConfigCommands, KrReadsTheKeyFileAgainWhileTheCommandGoesOn) {
  s.fx.dir.write("QX.KEY", "A\t*\tmr\r\n:\r\nfirst help\r\nsecond help\r\n");
  ASSERT_TRUE(start());
  ASSERT_EQ(s.qx->bindings[0].code, 29);  // A
  // The new file has no ":" part, so the help rows of the old one stay. Its second row begins with
  // a TAB and no key, which makes it a continuation of row 0; the end row moves to index 2.
  s.fx.dir.write("QX.KEY", "B\t*\tms\r\n\t\tmx\r\n");
  EXPECT_EQ(run_lines({"kr", "ms"}), std::nullopt);
  EXPECT_EQ(s.qx->bindings[0].code, 45);  // B
  EXPECT_STREQ(s.qx->bindings[0].command_text, "ms");
  EXPECT_EQ(s.qx->bindings[1].code, kContinuationRow);
  EXPECT_EQ(s.qx->bindings[2].code, kEndRow);
  EXPECT_EQ(std::string(s.qx->key_help_rows[0].data()).substr(0, 10), "first help");  // kept
  EXPECT_GT(s.qx->marked_count, 0);  // the line after "kr" ran
}

TEST_F(ConfigCommands, KrWithAFaultyKeyFileEndsTheProgram) {
  ASSERT_TRUE(start());
  s.fx.dir.write("QX.KEY", "A\tX\tms\r\n");
  EXPECT_EQ(run_lines({"kr", "ms"}), kExitError);
  EXPECT_TRUE(screen_contains(s.con, "キー定義ﾌｧｲﾙQX.KEYエラー :拡張子"));
  EXPECT_EQ(s.qx->marked_count, 0);
}

TEST_F(ConfigCommands, ErReadsTheExtensionTableAgain) {
  ASSERT_TRUE(start());
  // The table starts empty, with its end mark at index 0. After "er" the single rule takes that
  // place and the end mark moves to 1.
  ASSERT_EQ(s.qx->ext_rules[0].mode, kEndMode);
  s.fx.dir.write("QX.EXT", ".DOC\t2\t0\tDOC:\r\n");  // no "*" line: the command stays
  EXPECT_EQ(run("er"), Flow::next);
  EXPECT_STREQ(s.qx->ext_rules[0].ext, ".DOC");
  EXPECT_STREQ(s.qx->ext_rules[0].label, "DOC:");
  EXPECT_EQ(s.qx->ext_rules[1].mode, kEndMode);
  EXPECT_STREQ(s.qx->extract_command, "LHA e");
}

}  // namespace
}  // namespace qx::test
