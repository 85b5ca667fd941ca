// Find first / find next: order, patterns, masks, labels, special files.
#include <sys/stat.h>

#include "dos/wildcard.hpp"
#include "dos_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;
using Names = std::vector<std::string>;

TEST(Wildcard, MatchesAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "MAKEFILE", true},
      {"*", "MAKEFILE", true},
      {"*", "README.TXT", false},
      {"*.TXT", "A.TXT", true},
      {"*.TXT", "A.TX", false},
      {"R?AD*.T?T", "READ.TXT", true},
      {"READ?.TXT", "READ.TXT", true},  // ? at the end: none
      {"RE?D.TXT", "RED.TXT", false},
      {"A*B.C", "AXYZ.C", true},  // after * nothing counts
      {"README", "README", true},
      {"README.", "README", true},
      {"*.", "README", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.TXT", ".", false},
      {"?.*", "\x95\x5C.TXT", false},
      {"??.*", "\x95\x5C.TXT", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::Wildcard(c.pattern).matches(c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST_F(DosTest, SearchOrderIsDotsLabelThenHostByteOrder) {
  dir.write("sub/b.txt", "");
  dir.write("sub/A.TXT", "");
  dir.write("sub/_x", "");
  dir.mkdir("sub/Zdir");
  // The order is that of the host names: A (0x41), Z (0x5A), _ (0x5F), b (0x62). Sorted by DOS
  // name, B.TXT would come before ZDIR.
  EXPECT_EQ(list("A:\\SUB\\*.*"), (Names{".", "..", "A.TXT", "ZDIR", "_X", "B.TXT"}));
  EXPECT_EQ(list("A:\\SUB\\*.*", 0), (Names{"A.TXT", "_X", "B.TXT"}));  // no directories
  EXPECT_EQ(list("a:\\sub\\*.txt"), (Names{"A.TXT", "B.TXT"}));
  EXPECT_EQ(list("A:\\SUB\\NONE.*"), Names{});
  dos::FindRecord r;
  // The mask 0xFF sets every attribute bit, so neither failure can come from a filtered entry. A
  // missing directory and a pattern without a match give different statuses.
  EXPECT_EQ(dos.find_first("A:\\NOPE\\*.*", 0xFF, r), dos::kPathNotFound);
  EXPECT_EQ(dos.find_first("A:\\SUB\\NONE.*", 0xFF, r), dos::kNoMoreFiles);
}

TEST_F(DosTest, LabelledRootShowsTheLabelFirst) {
  dir.write("f.txt", "");
  // The eleven characters of the label are split 8 + 3 and upper-cased like a file name, and
  // patterns then apply to that form: *.TXT below leaves the label out.
  rebuild({{"QX_LABELS", "A=mydisklabel"}});
  EXPECT_EQ(list("A:\\*.*"), (Names{"MYDISKLA.BEL", "F.TXT", "TMP"}));
  EXPECT_EQ(list("A:\\*.*", dos::kVolumeLabel), (Names{"MYDISKLA.BEL"}));  // labels only
  EXPECT_EQ(list("A:\\*.TXT"), (Names{"F.TXT"}));
  dos::FindRecord r;
  ASSERT_EQ(dos.find_first("A:\\*.*", 0xFF, r), kOk);
  EXPECT_EQ(r.attr, dos::kVolumeLabel);
}

TEST_F(DosTest, HiddenAndSystemEntriesNeedTheirMaskBits) {
  dir.write("s/.hidden", "");
  dir.write("s/DIR_HEAD.QX", "");
  dir.write("s/plain", "");
  EXPECT_EQ(list("A:\\S\\*.*", 0), (Names{"PLAIN"}));
  // The host name .hidden loses its leading dot in the alias but still sorts by it: '.' (0x2E)
  // comes before D and p.
  EXPECT_EQ(list("A:\\S\\*.*", dos::kHidden), (Names{"HI4C4D~1", "PLAIN"}));
  EXPECT_EQ(list("A:\\S\\*.*", dos::kHidden | dos::kSystem),
            (Names{"HI4C4D~1", "DIR_HEAD.QX", "PLAIN"}));
}

TEST_F(DosTest, RecordsCarrySizeDateAndLinks) {
  dir.write("r/data.bin", std::string(1234, 'x'));
  // A plain open of a pipe for reading waits for a writer, so a search that opened its entries
  // that way would hang here.
  ASSERT_EQ(mkfifo(host("r/pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("data.bin", host("r/link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", host("r/dangling").c_str()), 0);
  struct Want {
    const char* name;
    std::uint32_t size;
    bool link;
  };
  // The rows follow the search order, as the loop below takes one record for each row. LINK has
  // the 1234 bytes of its target, not the 8 of the link text data.bin; DANGLING has no target and
  // gets 0.
  const Want wants[] = {
      {"DANGLING", 0, true}, {"DATA.BIN", 1234, false}, {"LINK", 1234, true}, {"PIPE", 0, false}};
  dos::FindRecord r;
  ASSERT_EQ(dos.find_first("A:\\R\\*.*", 0, r), kOk);
  for (const Want& w : wants) {
    EXPECT_STREQ(r.name, w.name);
    EXPECT_EQ(r.size, w.size) << w.name;
    EXPECT_EQ(r.link, w.link) << w.name;
    // A DOS date keeps the years since 1980 in its bits from 9 up, so 40 stands for 2020.
    EXPECT_GE(r.date >> 9, 40) << w.name;  // after 2020
    (void)dos.find_next(r);                // the loop ends on the name
  }
}

TEST_F(DosTest, NestedSearchesAreIndependent) {
  dir.write("n/a/1", "");
  dir.write("n/b/2", "");
  dos::FindRecord outer;
  Names seen;
  // The place of the outer search has to live in its own record: list() runs whole searches on the
  // same dos object between two steps of this loop.
  for (dos::Status e = dos.find_first("A:\\N\\*.*", dos::kDirectory, outer); e == kOk;
       e = dos.find_next(outer)) {
    // The dot entries would lead the inner search back to N itself and to its parent.
    if (outer.name[0] == '.') continue;
    for (const std::string& inner :
         list(("A:\\N\\" + std::string(outer.name) + "\\*.*").c_str(), 0)) {
      seen.push_back(std::string(outer.name) + "/" + inner);
    }
  }
  EXPECT_EQ(seen, (Names{"A/1", "B/2"}));
}

}  // namespace
}  // namespace qx::test
