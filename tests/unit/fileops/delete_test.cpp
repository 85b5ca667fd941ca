/*
 * Checks the "de" and "rm" commands on a real host directory tree. The fixture writes files, lets
 * both panes read them, then each case passes a command line to run() and compares four things:
 * the returned Flow, the text logged by the console, the host files, and the pane tables held in
 * qx. The order matters: files written after start() are on disk but not in a pane's table, and
 * scripted keys have to be queued before the command that asks for them. Faults and races are made
 * by rebuilding qx on another Dos service, which also reads the panes again and clears the log.
 */
#include "fileops/delete.hpp"
#include "fileops/tree.hpp"

#include <functional>

#include "fileops_test.hpp"
#include "panes/paths.hpp"
#include "support/faulty_dos.hpp"

namespace qx::test {
namespace {

constexpr std::uint16_t kKeyY = 0x1579;
constexpr std::uint16_t kKeyN = 0x2E6E;

class DeleteTest : public FileOpsTest {
 protected:
  // start() comes last so that both panes list these files. The root then shows seven entries,
  // directories first: BD, OLD, TMP at 0 to 2 and A.TXT to D.TXT at 3 to 6. The indices and counts
  // in the cases below rest on this.
  DeleteTest() {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) fx.dir.write(name, "x");
    fx.dir.write("OLD/SUB/DEEP.TXT", "deep");
    fx.dir.write("OLD/TOP.TXT", "top");
    start();
  }
};

TEST_F(DeleteTest, EachModeLeavesTheOtherKindAlone) {
  EXPECT_EQ(run("de A:\\OLD"), Flow::next);
  EXPECT_EQ(run("rm A:\\A.TXT"), Flow::next);
  EXPECT_EQ(run("de A:\\NONE.TXT"), Flow::next);
  EXPECT_EQ(run("de"), Flow::next);
  // Three blank rows of 80 columns: a wrong kind, a name that does not exist and a lacking
  // argument all pass without a message.
  EXPECT_EQ(messages(),
            std::string(80, ' ') + "\n" + std::string(80, ' ') + "\n" + std::string(80, ' '));
  EXPECT_TRUE(exists("OLD/TOP.TXT"));
  EXPECT_TRUE(exists("A.TXT"));
}

TEST_F(DeleteTest, AReadOnlyFileIsDeletedWithItsMessageOrAfterTheQuestion) {
  for (const char* name : {"A:\\A.TXT", "A:\\B.TXT", "A:\\C.TXT"}) {
    set_attributes(name, dos::kReadOnly);
  }
  // The mark shares the attribute byte of the table entry, so it lives only in qx and is lost when
  // a pane is read again. It is set here to show that refusing the question below still clears it.
  qx->file_table[0][index_of(0, "B.TXT")].attr |= kMarkBit;
  EXPECT_EQ(run("de A:\\A.TXT"), Flow::next);
  EXPECT_TRUE(says(msg::kMsgReadOnly));
  EXPECT_FALSE(exists("A.TXT"));

  // Queued before run(), because the console's wait_key() throws when no scripted key is left. The
  // first deletion has no "?" and needs no key.
  out.push_key(kKeyN);
  EXPECT_EQ(run("de A:\\B.TXT ?"), Flow::next);
  EXPECT_TRUE(says(std::string(msg::kMsgReadOnly) + msg::kMsgDelete + msg::kMsgConfirm));
  EXPECT_TRUE(exists("B.TXT"));
  EXPECT_EQ(entry(0, "B.TXT").attr & kMarkBit, 0);

  out.push_key(kKeyY);
  EXPECT_EQ(run("de A:\\C.TXT ?"), Flow::next);
  EXPECT_FALSE(exists("C.TXT"));
}

TEST_F(DeleteTest, AReadOnlyFileThatCannotBeDeletedStaysReadOnly) {
  // Three attributes rather than one, so that a deletion which clears read-only first and then
  // fails must put back the whole set, not just the read-only bit.
  set_attributes("A:\\A.TXT", dos::kReadOnly | dos::kHidden | dos::kArchive);
  // Files that cannot be removed, as where the directory is not the user's to change.
  FaultyDos refusing(fx.environment({{"QX_DRIVES", drives()}}));
  refusing.fail_remove = {1, dos::kAccessDenied};
  // Makes a new qx on the refusing service and reads the panes through it; the attributes set
  // above are on the file itself and survive this.
  rebuild_on(refusing, clock);
  EXPECT_EQ(run("de A:\\A.TXT"), Flow::next);
  EXPECT_TRUE(says(report(msg::kMsgCannotDelete, dos::kAccessDenied))) << messages();
  std::uint8_t attr = 0;
  EXPECT_EQ(qx->dos.get_attributes("A:\\A.TXT", attr), dos::kOk);
  EXPECT_EQ(attr, dos::kReadOnly | dos::kHidden | dos::kArchive);
  EXPECT_GE(index_of(0, "A.TXT"), 0);
}

TEST_F(DeleteTest, TheCursorStepsBackAndTheOtherPaneOnTheSamePathFollows) {
  ASSERT_TRUE(qx->same_path);
  EXPECT_EQ(names(0), "BD OLD TMP A.TXT B.TXT C.TXT D.TXT");
  // The cursors sit on both sides of the deleted entry, B.TXT at index 4: pane 0 on D.TXT at 6,
  // pane 1 on TMP at 2. Both step back by one, to 5 and 1.
  qx->pane[0].cursor = 6;
  qx->pane[1].cursor = 2;
  qx->header_scan_index = 5;
  // The header cache runs parallel to the file table, so its slots have to move down with the
  // entries. D.TXT goes from index 6 to 5 and its text must be found there, or a file would show
  // its neighbour's header.
  std::strcpy(qx->header_cache[index_of(0, "D.TXT")].data(), "the header of D");
  EXPECT_EQ(run("de A:\\B.TXT"), Flow::next);
  EXPECT_EQ(names(0), "BD OLD TMP A.TXT C.TXT D.TXT");
  EXPECT_EQ(names(1), names(0));
  EXPECT_EQ(qx->pane[0].cursor, 5);  // wherever the deleted entry was
  EXPECT_EQ(qx->pane[1].cursor, 1);
  EXPECT_EQ(qx->header_scan_index, 0);
  EXPECT_STREQ(qx->header_cache[5].data(), "the header of D");
  EXPECT_EQ(qx->pane[0].file_count, 3);
  EXPECT_EQ(qx->pane[1].file_count, 3);
  EXPECT_EQ(qx->pane[1].entry_count, 6);
}

TEST_F(DeleteTest, ATableReadAgainDuringTheRemovalLosesTheRemovedEntryAndNoOther) {
  // The other pane shows A:\OLD\ and is read again at A:\ when OLD goes; meanwhile another
  // program made AAA, so OLD is no longer where the current pane listed it.
  std::strcpy(qx->pane[1].path, "A:\\OLD\\");
  read_pane(*qx, 1);
  ASSERT_EQ(names(0), "BD OLD TMP A.TXT B.TXT C.TXT D.TXT");
  // Made after the listing was asserted, so only a new read finds it. AAA then takes index 0 and
  // pushes OLD from 1 to 2; taking out the old index 1 would lose BD instead.
  fx.dir.mkdir("AAA");
  EXPECT_EQ(run("rm A:\\OLD"), Flow::next);
  EXPECT_FALSE(exists("OLD"));
  EXPECT_STREQ(qx->pane[1].path, "A:\\");
  EXPECT_EQ(names(0), "AAA BD TMP A.TXT B.TXT C.TXT D.TXT");
  EXPECT_EQ(names(1), names(0));
}

TEST_F(DeleteTest, AFileThePaneDoesNotListChangesNoTable) {
  fx.dir.write("OLD/OTHER.TXT", "o");
  // The cursor would step back if the deletion were taken for one of the listed entries; 3 and the
  // count of 7 must both stay.
  qx->pane[0].cursor = 3;
  EXPECT_EQ(run("de A:\\OLD\\OTHER.TXT"), Flow::next);
  EXPECT_FALSE(exists("OLD/OTHER.TXT"));
  EXPECT_EQ(qx->pane[0].cursor, 3);
  EXPECT_EQ(qx->pane[0].entry_count, 7);
}

TEST_F(DeleteTest, ATreeIsRemovedFileByFileAfterTheQuestion) {
  set_attributes("A:\\OLD\\TOP.TXT", dos::kReadOnly);
  out.push_key(kKeyN);
  EXPECT_EQ(run("rm A:\\OLD ?"), Flow::next);
  // Compares the whole log, not a part of it: after N nothing but the question and its cancel line
  // may have been written, so no file was reported as being deleted.
  EXPECT_EQ(out.log,
            std::string(msg::kMsgRemoveDirectory) + msg::kMsgConfirm + msg::kMsgLineCancel);
  EXPECT_EQ(request, PostCommand::cancelled);
  EXPECT_TRUE(exists("OLD/TOP.TXT"));

  request = PostCommand::nothing;
  // One key for the whole tree: the read-only TOP.TXT has to go without a question of its own.
  out.push_key(kKeyY);
  EXPECT_EQ(run("rm A:\\OLD ?"), Flow::next);
  EXPECT_TRUE(says(message(msg::kFmtDeleting, "A:\\OLD\\SUB\\DEEP.TXT")));
  EXPECT_TRUE(says(message(msg::kFmtDeleting, "A:\\OLD\\TOP.TXT")));
  EXPECT_FALSE(exists("OLD"));
  EXPECT_EQ(names(0), "BD TMP A.TXT B.TXT C.TXT D.TXT");
  EXPECT_EQ(request, PostCommand::nothing);
}

TEST_F(DeleteTest, PanesAndTheCurrentDirectoryLeaveTheRemovedDirectory) {
  std::strcpy(qx->pane[1].path, "A:\\OLD\\SUB\\");
  read_pane(*qx, 1);
  ASSERT_EQ(qx->dos.change_dir("A:\\OLD"), dos::kOk);
  update_current_dir(*qx);
  // Lower case and a trailing backslash, unlike the spelling in the pane path and the current
  // directory, so the comparison with them must not depend on either.
  EXPECT_EQ(run("rm a:\\old\\"), Flow::next);
  EXPECT_FALSE(exists("OLD"));
  EXPECT_STREQ(qx->pane[1].path, "A:\\");
  EXPECT_STREQ(qx->current_dir, "A:\\");
  std::string cwd;
  // The current directory is held twice, as text in qx and by the Dos service, and both have to
  // leave the removed tree.
  EXPECT_EQ(qx->dos.get_current_dir('A', cwd), dos::kOk);
  EXPECT_EQ(cwd, "A:\\");
}

TEST_F(DeleteTest, TheDirectoryTheCurrentPaneShowsMovesItToTheParent) {
  start("A:\\OLD\\");
  EXPECT_EQ(run("rm A:\\OLD"), Flow::next);
  EXPECT_FALSE(exists("OLD"));
  EXPECT_STREQ(qx->pane[0].path, "A:\\");
  EXPECT_GE(index_of(0, "OLD"), 0) << "read while it still existed";
}

TEST_F(DeleteTest, ARootIsNeverEmptied) {
  EXPECT_EQ(run("rm A:\\"), Flow::next);
  EXPECT_TRUE(says(report(msg::kMsgCannotDelete, dos::kCurrentDirectory))) << messages();
  EXPECT_TRUE(exists("A.TXT"));
}

TEST_F(DeleteTest, TheDotEntriesAndPathsThroughThemRemoveNothing) {
  // Paths that end in or climb through "." or "..", typed with a pane on A:\OLD\SUB\: each
  // names another directory than the one it spells, or a root.
  for (const char* line : {"rm A:\\OLD\\SUB\\..", "rm A:\\OLD\\SUB\\.", "rm A:\\OLD\\..",
                           "rm A:\\OLD\\SUB\\..\\..\\OLD", "rm A:\\OLD\\.\\SUB"}) {
    // Each line starts with an empty log, so a report from the line before cannot satisfy the
    // check.
    start("A:\\OLD\\SUB\\");
    EXPECT_EQ(run(line), Flow::next) << line;
    EXPECT_TRUE(says(report(msg::kMsgCannotDelete, dos::kCurrentDirectory))) << line << "\n"
                                                                             << messages();
    EXPECT_TRUE(exists("OLD/SUB/DEEP.TXT")) << line;
    EXPECT_TRUE(exists("OLD/TOP.TXT")) << line;
    EXPECT_TRUE(exists("A.TXT")) << line;
  }
}

TEST_F(DeleteTest, LinksInATreeGoAsThemselves) {
  fx.dir.write("OUTSIDE/KEEP.TXT", "keep");
  fx.dir.write("OLD/INNER/IN.TXT", "in");
  fs::create_symlink(fx.dir.path() / "OUTSIDE", fx.dir.path() / "OLD/TOOUT");
  fs::create_symlink(fx.dir.path() / "OUTSIDE/KEEP.TXT", fx.dir.path() / "OLD/KEEPLINK.TXT");
  fs::create_symlink(fx.dir.path() / "OLD/INNER", fx.dir.path() / "OLD/TOIN");
  // A link back to the root of the tree: a walk that followed it would go round through OLD and
  // SUB again.
  fs::create_symlink(fx.dir.path() / "OLD", fx.dir.path() / "OLD/SUB/LOOP");
  fs::create_symlink(fx.dir.path() / "OUTSIDE", fx.dir.path() / "LINKDIR");
  // Deleting a read-only file involves its attribute, and through KEEPLINK.TXT that could reach
  // this file. The attribute must still be set afterwards.
  set_attributes("A:\\OUTSIDE\\KEEP.TXT", dos::kReadOnly);
  EXPECT_EQ(run("rm A:\\OLD"), Flow::next);
  EXPECT_FALSE(exists("OLD"));
  EXPECT_EQ(fx.dir.read("OUTSIDE/KEEP.TXT"), "keep");
  std::uint8_t attr = 0;
  EXPECT_EQ(qx->dos.get_attributes("A:\\OUTSIDE\\KEEP.TXT", attr), dos::kOk);
  EXPECT_EQ(attr & dos::kReadOnly, dos::kReadOnly);
  // A link to a directory given to "rm" goes itself; "de" leaves it as a directory.
  EXPECT_EQ(run("de A:\\LINKDIR"), Flow::next);
  EXPECT_TRUE(exists("LINKDIR"));
  EXPECT_EQ(run("rm A:\\LINKDIR"), Flow::next);
  EXPECT_FALSE(exists("LINKDIR"));
  EXPECT_EQ(host_names("OUTSIDE"), "KEEP.TXT");
}

TEST_F(DeleteTest, ADirectoryTurnedIntoALinkDuringTheWalkLeadsItNowhereElse) {
  fx.dir.write("OUTSIDE/KEEP.TXT", "keep");
  const fs::path root = fx.dir.path();
  // Right after the walk finds the directory SUB, it is swapped for a link, once.
  FaultyDos changing(fx.environment({{"QX_DRIVES", drives()}}));
  changing.on_found = [&root, done = false](const dos::FindRecord& record) mutable {
    if (done || std::string(record.name) != "SUB") return;
    done = true;
    fs::rename(root / "OLD/SUB", root / "MOVED");
    fs::create_symlink(root / "OUTSIDE", root / "OLD/SUB");
  };
  rebuild_on(changing, clock);
  EXPECT_EQ(run("rm A:\\OLD"), Flow::next);
  EXPECT_TRUE(says(report(msg::kMsgCannotDelete, dos::kAccessDenied))) << messages();
  EXPECT_EQ(fx.dir.read("OUTSIDE/KEEP.TXT"), "keep");
  EXPECT_EQ(fx.dir.read("MOVED/DEEP.TXT"), "deep");
  // The walk goes on with the other entries after the refused one, and OLD itself remains, on disk
  // and in the list.
  EXPECT_FALSE(exists("OLD/TOP.TXT"));
  EXPECT_GE(index_of(0, "OLD"), 0);
  // Nor does a link given as the tree itself, the moment after it was looked at.
  fs::create_symlink(root / "OUTSIDE", root / "LINKDIR");
  rebuild_on(fx.dos, clock);
  // Called directly because "rm" on this name would remove the link itself, as the case above
  // shows; the walk alone has to refuse it.
  EXPECT_EQ(remove_tree(*qx, "A:\\LINKDIR"), TreeResult::failed);
  EXPECT_EQ(fx.dir.read("OUTSIDE/KEEP.TXT"), "keep");
  EXPECT_TRUE(fs::is_symlink(root / "LINKDIR"));
}

TEST_F(DeleteTest, ATreeOrALinkNamedAsTheVolumeLabelGoesAsAnyOther) {
  fx.dir.write("OUTSIDE/KEEP.TXT", "keep");
  set_attributes("A:\\OUTSIDE\\KEEP.TXT", dos::kReadOnly);
  fs::create_symlink(fx.dir.path() / "OUTSIDE/KEEP.TXT", fx.dir.path() / "OLDLINKS.LNK");
  // The label equals the directory's name, so a search for OLD could meet the label first. Below,
  // the label is OLDLINKSLNK, the eight and three characters of OLDLINKS.LNK without the dot.
  fx.rebuild({{"QX_DRIVES", drives()}, {"QX_LABELS", "A=OLD"}});
  rebuild_on(fx.dos, clock);
  EXPECT_EQ(run("rm A:\\OLD"), Flow::next);
  EXPECT_FALSE(exists("OLD")) << messages();
  fx.rebuild({{"QX_DRIVES", drives()}, {"QX_LABELS", "A=OLDLINKSLNK"}});
  rebuild_on(fx.dos, clock);
  EXPECT_EQ(run("de A:\\OLDLINKS.LNK"), Flow::next);
  EXPECT_FALSE(exists("OLDLINKS.LNK"));
  std::uint8_t attr = 0;
  EXPECT_EQ(qx->dos.get_attributes("A:\\OUTSIDE\\KEEP.TXT", attr), dos::kOk);
  EXPECT_EQ(attr & dos::kReadOnly, dos::kReadOnly);
}

TEST_F(DeleteTest, ATreeDeeperThanAPathCanReachStaysWithTheErrorReport) {
  std::string deep = "OLD";
  while (deep.size() < 90) deep += "/DEEPER";
  // The loop stops at 94 characters: 3 for OLD and 13 times 7 for "/DEEPER", since 12 times gives
  // only 87.
  fx.dir.write(deep + "/LAST.TXT", "last");
  EXPECT_EQ(run("rm A:\\OLD"), Flow::next);
  EXPECT_TRUE(says(report(msg::kMsgCannotDelete, dos::kPathNotFound))) << messages();
  EXPECT_TRUE(says(report(msg::kMsgCannotDelete, dos::kAccessDenied))) << messages();
  EXPECT_TRUE(exists(deep + "/LAST.TXT"));
  EXPECT_FALSE(exists("OLD/TOP.TXT"));  // what a path reached is gone
  EXPECT_GE(index_of(0, "OLD"), 0);
}

TEST_F(DeleteTest, ESCStopsALongRemovalAndSaysHowFarItGot) {
  for (int i = 0; i < 300; ++i) fx.dir.write("OLD/F" + std::to_string(i) + ".TXT", "f");
  // One step of 300 ms is short of the half second, two are past it.
  TickingClock ticking(300);
  rebuild_on(fx.dos, ticking);
  out.push_key(0x001B);
  // Stopping by ESC drops the rest of the line, whereas N at the question returns Flow::next; both
  // ask for PostCommand::cancelled.
  EXPECT_EQ(run("rm A:\\OLD"), Flow::drop_rest);
  EXPECT_EQ(request, PostCommand::cancelled);
  EXPECT_TRUE(exists("OLD"));
  EXPECT_GE(index_of(0, "OLD"), 0);
  const std::size_t left = std::distance(fs::directory_iterator(fx.dir.path() / "OLD"), {});
  // The keyboard is read every 64 entries once half a second has gone by: at the 128th.
  EXPECT_EQ(left, 302u - 125u);
  EXPECT_TRUE(says(message(msg::kFmtRemoveStopped, 302ul - left))) << messages();
}

}  // namespace
}  // namespace qx::test
