// The question "co" and "mo" ask with an option holding "r" before a copy replaces a file at
// the target's name, and the one every copy asks before it replaces a DIR_HEAD.QX.
#include "fileops/copy.hpp"

#include "fileops_test.hpp"

namespace qx::test {
namespace {

constexpr std::uint16_t kKeyY = 0x1579;
constexpr std::uint16_t kKeyN = 0x2E6E;
constexpr std::uint16_t kKeyA = 0x1D61;
constexpr std::uint16_t kKeyX = 0x2A78;  // no answer
constexpr std::uint16_t kKeyEsc = 0x001B;

class ReplaceQuestionTest : public FileOpsTest {
 protected:
  // A:\DOC\X.TXT, edited at 20:05; B:\X.TXT, its copy edited later, at 20:25.
  ReplaceQuestionTest() {
    fx.dir.write("DOC/X.TXT", "source text");
    fx.dir.write("BD/X.TXT", "newer");
    set_time("A:\\DOC\\X.TXT", stamp(1996, 1, 5, 20, 5));
    set_time("B:\\X.TXT", stamp(1996, 1, 5, 20, 25));
    start("A:\\DOC\\");
    mark("X.TXT");
  }
  void mark(const char* name) { qx->file_table[0][index_of(0, name)].attr |= kMarkBit; }
  bool marked(const char* name) { return (entry(0, name).attr & kMarkBit) != 0; }
  bool asked() const { return says(msg::kMsgReplaceAsk); }
};

TEST_F(ReplaceQuestionTest, NamesTheTargetBothFilesAndWhenTheTargetIsTheNewer) {
  out.push_key(kKeyN);
  EXPECT_EQ(run("co A:\\DOC\\X.TXT B:\\ r"), Flow::next);
  EXPECT_EQ(
      out.row_bytes(23).find(message(msg::kFmtReplaceTarget, "B:\\X.TXT") + msg::kMsgTargetIsNewer),
      0u)
      << messages();
  EXPECT_EQ(out.row_bytes(24).find(message(msg::kFmtReplaceFacts, 5ul, "96- 1- 5 20:25: 0", 11ul,
                                           "96- 1- 5 20: 5: 0")),
            0u)
      << messages();
  EXPECT_EQ(out.row_bytes(25).find(message(msg::kMsgReplaceAsk)), 0u) << messages();

  // An older target: the same question without the word.
  set_time("B:\\X.TXT", stamp(1996, 1, 5, 19, 0));
  out.log.clear();
  out.push_key(kKeyN);
  EXPECT_EQ(run("co A:\\DOC\\X.TXT B:\\ r"), Flow::next);
  EXPECT_TRUE(asked()) << messages();
  EXPECT_FALSE(says(msg::kMsgTargetIsNewer)) << messages();
}

TEST_F(ReplaceQuestionTest, EachAnswerDoesWhatItSays) {
  struct Case {
    const char* line;
    std::vector<std::uint16_t> keys;
    Flow flow;
    const char* target;  // B:\X.TXT afterwards
    bool source_stays;
    bool mark_stays;
  };
  const Case cases[] = {
      {"co A:\\DOC\\X.TXT B:\\ r", {kKeyN}, Flow::next, "newer", true, true},
      {"co A:\\DOC\\X.TXT B:\\ r", {kKeyY}, Flow::next, "source text", true, false},
      {"co A:\\DOC\\X.TXT B:\\ r", {kKeyX, kKeyY}, Flow::next, "source text", true, false},
      {"co A:\\DOC\\X.TXT B:\\ r", {kKeyEsc}, Flow::drop_rest, "newer", true, true},
      // Without the option, as ever: replaced, nothing asked.
      {"co A:\\DOC\\X.TXT B:\\", {}, Flow::next, "source text", true, false},
      {"mo A:\\DOC\\X.TXT B:\\ r", {kKeyN}, Flow::next, "newer", true, true},
      {"mo A:\\DOC\\X.TXT B:\\ r", {kKeyY}, Flow::next, "source text", false, false},
      {"mo A:\\DOC\\X.TXT B:\\ ?r", {kKeyEsc}, Flow::drop_rest, "newer", true, true},
      {"mo A:\\DOC\\X.TXT B:\\", {}, Flow::next, "source text", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fx.dir.write("DOC/X.TXT", "source text");
    fx.dir.write("BD/X.TXT", "newer");
    start("A:\\DOC\\");
    mark("X.TXT");
    request = PostCommand::nothing;
    for (std::uint16_t key : c.keys) out.push_key(key);
    EXPECT_EQ(run(c.line), c.flow) << messages();
    EXPECT_TRUE(out.keys.empty()) << "every key read";
    EXPECT_EQ(asked(), !c.keys.empty()) << messages();
    EXPECT_EQ(fx.dir.read("BD/X.TXT"), c.target);
    EXPECT_EQ(exists("DOC/X.TXT"), c.source_stays);
    if (c.source_stays) {
      EXPECT_EQ(marked("X.TXT"), c.mark_stays);
    }
    const bool stopped = c.keys == std::vector<std::uint16_t>{kKeyEsc};
    EXPECT_EQ(says(msg::kMsgStopped), stopped) << messages();
    EXPECT_EQ(request, stopped ? PostCommand::cancelled : PostCommand::nothing);
  }
}

// A: the rest of the command's copies replace without asking, but never the descriptions of
// the target directory, which every copy asks about, with the option or without it.
TEST_F(ReplaceQuestionTest, AReplacesTheRestButTheDescriptionsAreAlwaysAskedFor) {
  fx.dir.write("DOC/Y.TXT", "second");
  fx.dir.write("BD/Y.TXT", "old second");
  fx.dir.write("DOC/DIR_HEAD.QX", "X       .TXTsource's\r\n");
  fx.dir.write("BD/DIR_HEAD.QX", "X       .TXTtarget's own\r\n");
  out.push_key(kKeyA);
  EXPECT_EQ(run("co A:\\DOC\\X.TXT B:\\ r"), Flow::next);
  EXPECT_EQ(run("co A:\\DOC\\Y.TXT B:\\ r"), Flow::next);
  EXPECT_EQ(fx.dir.read("BD/X.TXT"), "source text");
  EXPECT_EQ(fx.dir.read("BD/Y.TXT"), "second");
  for (const char* line : {"co A:\\DOC\\DIR_HEAD.QX B:\\ r", "co A:\\DOC\\DIR_HEAD.QX B:\\",
                           "mo A:\\DOC\\DIR_HEAD.QX B:\\"}) {
    SCOPED_TRACE(line);
    out.log.clear();
    out.push_key(kKeyN);
    EXPECT_EQ(run(line), Flow::next);
    EXPECT_TRUE(says(message(msg::kFmtReplaceTarget, "B:\\DIR_HEAD.QX"))) << messages();
    EXPECT_EQ(fx.dir.read("BD/DIR_HEAD.QX"), "X       .TXTtarget's own\r\n");
    EXPECT_TRUE(exists("DOC/DIR_HEAD.QX"));
  }
  // A description file where there was none is copied without a question.
  std::filesystem::remove(fx.dir.path() / "BD/DIR_HEAD.QX");
  EXPECT_EQ(run("co A:\\DOC\\DIR_HEAD.QX B:\\"), Flow::next);
  EXPECT_EQ(fx.dir.read("BD/DIR_HEAD.QX"), "X       .TXTsource's\r\n");
}

// "co"'s third word is an option only when it holds "r" and no other letters than the
// options': the rest of a target that a blank cut is still told as such, and copies without
// asking.
TEST_F(ReplaceQuestionTest, AThirdWordOfAPathIsNoOption) {
  EXPECT_EQ(run("co A:\\DOC\\X.TXT B:\\ DIR\\"), Flow::next);
  EXPECT_TRUE(says(message(msg::kFmtNameEndsAtBlank, "B:\\"))) << messages();
  EXPECT_FALSE(asked());
  EXPECT_EQ(fx.dir.read("BD/X.TXT"), "source text");
  EXPECT_EQ(replace_option("?r"), Replace::after_question);
  EXPECT_EQ(replace_option("r?"), Replace::after_question);
  EXPECT_EQ(replace_option("?"), Replace::without_question);
  EXPECT_EQ(replace_option("dir\\"), Replace::without_question);
  EXPECT_EQ(replace_option("extra"), Replace::without_question);
}

}  // namespace
}  // namespace qx::test
