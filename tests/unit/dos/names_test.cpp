// The host-to-8.3 name mapping, on real directories.
#include <unistd.h>

#include <algorithm>
#include <random>

#include "dos/host/name_table.hpp"
#include "dos_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

TEST_F(DosTest, HostNamesMapToTheirDosNames) {
  struct Case {
    const char* host;
    const char* dos;
  };
  // All these names share one directory, so they compete for DOS names. A changed or shortened
  // name keeps up to six bytes before ~1: spaces and extra dots vanish, forbidden characters
  // become underscores, and the last dot starts the extension. Thus x.tar.gz gives XTAR~1.GZ.
  const Case cases[] = {
      {"README.TXT", "README.TXT"},
      {"readme.txt", "README~1.TXT"},  // README.TXT is taken
      {"memo", "MEMO"},
      {"long_file_name.txt", "LONG_F~1.TXT"},
      {".bashrc", "BASHRC~1"},
      {"a b.c", "AB~1.C"},
      {"x.tar.gz", "XTAR~1.GZ"},
      {"q\"*?<>|:\\.x", "Q_____~1.X"},
      {"ctl\x01\x1b.txt", "CTL__~1.TXT"},
      {"\xE6\x96\x87\xE6\x9B\xB8.TXT", "\x95\xB6\x8F\x91.TXT"},  // 文書.TXT kept
      {"\xEF\xBD\xB1\xEF\xBD\xB2", "\xB1\xB2"},                  // half-width katakana
      {"\xF0\x9F\x98\x80.txt", "_~1.TXT"},                       // an emoji: no CP932 form
      {"bad\xFF.txt", "BAD_~1.TXT"},                             // not UTF-8
  };
  // Every file is written before the first lookup, because an alias depends on which other names
  // are present.
  for (const Case& c : cases) dir.write(c.host, "x");
  for (const Case& c : cases) {
    std::string host;
    std::string path = std::string("A:\\") + c.dos;
    ASSERT_EQ(dos.host_path(path.c_str(), host), kOk) << c.host;
    EXPECT_EQ(host, this->host(c.host)) << c.dos;
  }
}

TEST_F(DosTest, SjisNameWithBackslashTrailByteIsOneComponent) {
  dir.mkdir("\xE8\xA1\xA8");  // 表 is 0x95 0x5C in Shift-JIS
  dir.write("\xE8\xA1\xA8/in.txt", "x");
  std::string host;
  // The byte 0x5C stands here twice in a row: first as the second half of the character, then as
  // the separator. A bytewise split would cut the name in two.
  ASSERT_EQ(dos.host_path("A:\\\x95\x5C\\IN.TXT", host), kOk);
  EXPECT_EQ(host, this->host("\xE8\xA1\xA8/in.txt"));
}

TEST_F(DosTest, MappingDependsOnlyOnTheSetOfNames) {
  // REPORT~1.DOC is a real host name that looks like an alias, so the aliases made for the others
  // must steer around it.
  std::vector<std::string> names = {"report_2024.doc",  "report_2025.doc",  "REPORT~1.DOC",
                                    "report_draft.doc", "report_final.doc", "report_old.doc",
                                    "Report_new.doc"};
  std::vector<std::vector<std::string>> listings;
  // A fixed seed repeats the same shuffles on every run, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 3; ++round) {
    std::string sub(1, 'd');
    sub += std::to_string(round);
    dir.mkdir(sub);
    std::shuffle(names.begin(), names.end(), rng);
    for (const std::string& n : names) dir.write(sub + "/" + n, n);
    std::vector<std::string> pairs;
    for (const std::string& n : names) {
      // Each listed DOS name is resolved back to its host path and paired with the name it
      // reaches. The entries . and .. match no file and drop out.
      for (const std::string& d : list(("A:\\" + sub + "\\*.*").c_str())) {
        std::string host;
        (void)dos.host_path(("A:\\" + sub + "\\" + d).c_str(), host);
        if (host == this->host(sub + "/" + n)) pairs.push_back(n + "=" + d);
      }
    }
    // The names were shuffled, so the pairs are sorted to make the rounds comparable.
    std::sort(pairs.begin(), pairs.end());
    listings.push_back(pairs);
  }
  EXPECT_EQ(listings[0].size(), names.size());
  EXPECT_EQ(listings[0], listings[1]);
  EXPECT_EQ(listings[0], listings[2]);
}

TEST_F(DosTest, AliasesStayWhenASiblingAppears) {
  dir.write("d/readme.txt", "lower");
  dir.write("d/long_name_one.txt", "1");
  // This listing must come before the next two writes: it fixes the aliases that the later reads
  // expect to survive.
  EXPECT_EQ(list("A:\\D\\*.*", 0), (std::vector<std::string>{"LONG_N~1.TXT", "README.TXT"}));
  dir.write("d/README.TXT", "upper");   // would take README.TXT on a fresh read
  dir.write("d/long_name_0.txt", "0");  // sorts first: would take ~1 on a fresh read
  EXPECT_EQ(read_all("A:\\D\\README.TXT"), "lower");
  EXPECT_EQ(read_all("A:\\D\\README~1.TXT"), "upper");
  EXPECT_EQ(read_all("A:\\D\\LONG_N~1.TXT"), "1");
  EXPECT_EQ(read_all("A:\\D\\LONG_N~2.TXT"), "0");
}

TEST(NameTable, ManyCollisionsStillGetDistinctNames) {
  cp932::IconvConverter conv;
  std::vector<std::string> hosts;
  for (int i = 0; i < 5000; ++i) hosts.push_back("document_" + std::to_string(i) + ".txt");
  std::sort(hosts.begin(), hosts.end());
  // Entries come back in the order of the sorted host names, which the checks by index below rely
  // on.
  auto entries = dos::host::assign_dos_names(hosts, {}, conv).entries;
  ASSERT_EQ(entries.size(), hosts.size());
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.dos);
  std::sort(names.begin(), names.end());
  // After sorting, equal names would be neighbours, so finding no equal pair proves that all 5000
  // differ.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_EQ(entries[0].dos, "DOCUME~1.TXT");
  // The fifth collision no longer follows the ~1 pattern with six letters kept: just the first two
  // are checked, and the length of 12 is a full 8 + 1 + 3.
  EXPECT_EQ(entries[4].dos.substr(0, 2), "DO");
  EXPECT_EQ(entries[4].dos.size(), 12u);
}

TEST_F(DosTest, LowerCaseDosPathsFindUpperCaseNames) {
  dir.mkdir("Doc");
  dir.write("Doc/Memo.txt", "m");
  EXPECT_EQ(read_all("a:\\doc\\memo.txt"), "m");
  EXPECT_EQ(list("a:\\doc\\*.txt"), (std::vector<std::string>{"MEMO.TXT"}));
}

TEST_F(DosTest, CreatedNamesKeepTheirCaseAndAreCutTo83) {
  int h = -1;
  ASSERT_EQ(dos.create("A:\\Notes.markdown", 0, h), kOk);
  EXPECT_EQ(dos.close(h), kOk);
  ASSERT_EQ(dos.make_dir("A:\\LongDirectoryName"), kOk);
  // A new name is simply cut, without a ~1: markdown becomes mar, and the directory keeps its
  // first eight letters.
  EXPECT_EQ(access(host("Notes.mar").c_str(), F_OK), 0);
  EXPECT_EQ(access(host("LongDire").c_str(), F_OK), 0);
  EXPECT_EQ(dos.create("A:\\BAD*.TXT", 0, h), dos::kPathNotFound);
  // The cut name is the name: it reaches the file that already has it.
  dir.write("memo.txt", "old");
  // Memo.txtfile is cut to Memo.txt, which equals memo.txt when case is ignored, so the old file
  // is emptied and no second one appears beside it.
  ASSERT_EQ(dos.create("A:\\Memo.txtfile", 0, h), kOk);
  EXPECT_EQ(dos.close(h), kOk);
  EXPECT_EQ(dir.read("memo.txt"), "");
  EXPECT_NE(access(host("Memo.txt").c_str(), F_OK), 0);
  EXPECT_EQ(dos.make_dir("A:\\longdirectory"), dos::kAccessDenied);  // LONGDIRE is there
  EXPECT_NE(access(host("longdire").c_str(), F_OK), 0);
  // A quote in a name to be created is refused, whereas in an existing host name it is mapped to
  // an underscore.
  EXPECT_EQ(dos.make_dir("A:\\A\"B"), dos::kPathNotFound);
}

}  // namespace
}  // namespace qx::test
