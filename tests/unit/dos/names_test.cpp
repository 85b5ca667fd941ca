// The host-to-8.3 name mapping, on real directories.
#include <unistd.h>

#include <algorithm>
#include <random>

#include "dos/name_table.hpp"
#include "text/host/iconv_converter.hpp"
#include "dos_test_util.hpp"

namespace qx::test {
namespace {

using dos::kOk;

// The files share one directory, so they compete for names. A name that fits 8.3 is upper-cased;
// others get an alias of their first two bytes, four hex digits, ~ and a digit, then up to three
// bytes of the last extension: x.tar.gz gives XT + 0D89 + ~4 + .GZ. A leading dot and blanks drop
// out, and a character DOS cannot hold becomes _. In Fran\xE7ais the a is the trail byte of \xE7
// and stays lower-case while i and s change.
TEST_F(DosTest, HostNamesMapToTheirDosNames) {
  struct Case {
    const char* host;
    const char* dos;
  };
  const Case cases[] = {
      {"README.TXT", "README.TXT"},
      {"readme.txt", "REE142~4.TXT"},  // README.TXT is taken
      {"memo", "MEMO"},
      {"long_file_name.txt", "LO0354~1.TXT"},
      {".bashrc", "BA36F8~8"},
      {"a b.c", "ABCB7D~1.C"},
      {"x.tar.gz", "XT0D89~4.GZ"},
      {"q\"*?<>|:\\.x", "Q_53EF~6.X"},
      {"ctl\x01\x1b.txt", "CT286C~2.TXT"},
      {"\xE6\x96\x87\xE6\x9B\xB8.TXT", "\x95\xB6\x8F\x91.TXT"},  // 文書.TXT kept
      {"\xEF\xBD\xB1\xEF\xBD\xB2", "\xB1\xB2"},                  // half-width katakana
      {"\xF0\x9F\x98\x80.txt", "_8BDA~2.TXT"},                   // an emoji: no CP932 form
      {"bad\xFF.txt", "BA3106~1.TXT"},                           // not UTF-8
      // Not UTF-8 but Shift-JIS bytes: the bytes are the name.
      {"\x93\xFA\x8B\x4C.TXT", "\x93\xFA\x8B\x4C.TXT"},  // 日記.TXT
      {"\x82\xA0\x82\xA2.doc", "\x82\xA0\x82\xA2.DOC"},  // あい.doc: no trail byte upper-cased
      {"Fran\xE7" "ais", "FRAN\xE7" "aIS"},                   // Latin-1 that reads as Shift-JIS
  };
  // Every file exists before the first lookup. Names once given out are kept, so a lookup between
  // two writes would make the result depend on the order of the table.
  for (const Case& c : cases) dir.write(c.host, "x");
  for (const Case& c : cases) {
    std::string host;
    std::string path = std::string("A:\\") + c.dos;
    ASSERT_EQ(dos.process().host_path(path.c_str(), host), kOk) << c.host;
    // The local string hides the fixture's host(), hence the this->.
    EXPECT_EQ(host, this->host(c.host)) << c.dos;
  }
}

TEST_F(DosTest, SjisNameWithBackslashTrailByteIsOneComponent) {
  dir.mkdir("\xE8\xA1\xA8");  // 表 is 0x95 0x5C in Shift-JIS
  dir.write("\xE8\xA1\xA8/in.txt", "x");
  std::string host;
  // Split byte by byte, the path would break at the 0x5C inside the character and leave a
  // component of \x95 alone.
  ASSERT_EQ(dos.process().host_path("A:\\\x95\x5C\\IN.TXT", host), kOk);
  EXPECT_EQ(host, this->host("\xE8\xA1\xA8/in.txt"));
}

// The same seven names are created in three directories in shuffled orders, and each directory
// must pair host and DOS names alike. REPORT~1.DOC is a real file here that only looks like an
// alias.
TEST_F(DosTest, MappingDependsOnlyOnTheSetOfNames) {
  std::vector<std::string> names = {"report_2024.doc",  "report_2025.doc",  "REPORT~1.DOC",
                                    "report_draft.doc", "report_final.doc", "report_old.doc",
                                    "Report_new.doc"};
  std::vector<std::vector<std::string>> listings;
  std::mt19937 rng(7);
  for (int round = 0; round < 3; ++round) {
    std::string sub(1, 'd');
    sub += std::to_string(round);
    dir.mkdir(sub);
    std::shuffle(names.begin(), names.end(), rng);
    for (const std::string& n : names) dir.write(sub + "/" + n, n);
    std::vector<std::string> pairs;
    for (const std::string& n : names) {
      // The listing also holds . and .., whose host paths equal no written file, so they add no
      // pair.
      for (const std::string& d : list(("A:\\" + sub + "\\*.*").c_str())) {
        std::string host;
        (void)dos.process().host_path(("A:\\" + sub + "\\" + d).c_str(), host);
        if (host == this->host(sub + "/" + n)) pairs.push_back(n + "=" + d);
      }
    }
    std::sort(pairs.begin(), pairs.end());
    listings.push_back(pairs);
  }
  // Without this count, three empty listings would pass as equal.
  EXPECT_EQ(listings[0].size(), names.size());
  EXPECT_EQ(listings[0], listings[1]);
  EXPECT_EQ(listings[0], listings[2]);
}

TEST_F(DosTest, AliasesStayWhenASiblingAppears) {
  dir.write("d/readme.txt", "lower");
  dir.write("d/long_name_one.txt", "1");
  // This listing is also the step that fixes the names: readme.txt holds README.TXT from here on.
  // Without it the directory would first be read with all four files in it, and the upper-case
  // file would win.
  EXPECT_EQ(list("A:\\D\\*.*", 0), (std::vector<std::string>{"LO90D7~2.TXT", "README.TXT"}));
  dir.write("d/README.TXT", "upper");   // would take README.TXT on a fresh read
  dir.write("d/long_name_0.txt", "0");
  EXPECT_EQ(read_all("A:\\D\\README.TXT"), "lower");
  // The digits come from the exact host name, case included: README.TXT gets 5C30 here, where
  // readme.txt gets E142 in the mapping test above.
  EXPECT_EQ(read_all("A:\\D\\RE5C30~8.TXT"), "upper");
  EXPECT_EQ(read_all("A:\\D\\LO90D7~2.TXT"), "1");
  EXPECT_EQ(read_all("A:\\D\\LO877B~4.TXT"), "0");
}

// The alias a host name gets in a directory of its own.
std::string alias_alone(const std::string& host, cp932::Converter& conv) {
  return dos::host::assign_dos_names({host}, {}, conv).dos(0);
}

// Aliases numbered by their order in the directory would change among the 600 neighbours added
// here; these must equal the ones the names get alone.
TEST(NameTable, AnAliasDependsOnItsHostNameAlone) {
  cp932::IconvConverter conv;
  const std::vector<std::string> hosts = {"long_file_name.txt", "meeting notes.txt", ".bashrc",
                                          "\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3\xE3\x81\xAE"
                                          "\xE3\x81\xBE\xE3\x81\xA8\xE3\x82\x81.txt"};
  // The same names among hundreds of others that begin alike, in every run.
  std::vector<std::string> crowd = hosts;
  for (int i = 0; i < 300; ++i) crowd.push_back("long_file_" + std::to_string(i) + ".txt");
  for (int i = 0; i < 300; ++i) crowd.push_back("meeting " + std::to_string(i) + ".txt");
  std::sort(crowd.begin(), crowd.end());
  const auto table = dos::host::assign_dos_names(crowd, {}, conv);
  auto entries = table.entries();
  for (const std::string& h : hosts) {
    auto e = std::find_if(entries.begin(), entries.end(), [&](const auto& n) { return n.host == h; });
    // An assertion, not an expectation, because the next line dereferences e.
    ASSERT_NE(e, entries.end());
    EXPECT_EQ(e->dos, alias_alone(h, conv)) << h;
  }
  EXPECT_EQ(alias_alone("long_file_name.txt", conv), "LO0354~1.TXT");
  // メモ帳のまとめ.txt: the first two bytes are one double-byte character.
  EXPECT_EQ(alias_alone(hosts[3], conv).substr(0, 2), "\x83\x81");
  // Two bytes of the character, four hex digits, ~ and a digit make 8; the dot and TXT make 12.
  EXPECT_EQ(alias_alone(hosts[3], conv).size(), 12u);
}

TEST(NameTable, ACollisionIsResolvedByTheTwoNamesAloneTheFirstInByteOrderKeepsItsAlias) {
  cp932::IconvConverter conv;
  // Two names whose first alias is the same: NO1DAF~7.TXT.
  const std::string first = "notes 690.txt", second = "notes 959.txt";
  // The rest means something only while these two names collide. If the way aliases are computed
  // changes, a new colliding pair has to be found.
  ASSERT_EQ(alias_alone(first, conv), "NO1DAF~7.TXT");
  ASSERT_EQ(alias_alone(second, conv), "NO1DAF~7.TXT");
  struct Case {
    const char* what;
    std::vector<std::string> others;
  };
  const Case cases[] = {
      {"the two alone", {}},
      {"names added before and after them", {"notes 1.txt", "notes 7.txt", "notes zzz.txt", "a"}},
      {"many names that begin alike", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> hosts = c.others;
    // The first and third cases both have empty others and are told apart by the text of what, so
    // rewording "the two alone" would turn that case into the crowded one. The added numbers 0 to
    // 599 contain neither 690 nor 959.
    if (c.others.empty() && std::string(c.what) != "the two alone") {
      for (int i = 0; i < 600; ++i) hosts.push_back("notes " + std::to_string(i) + ".txt");
    }
    hosts.push_back(first);
    hosts.push_back(second);
    std::sort(hosts.begin(), hosts.end());
    hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
    const auto table = dos::host::assign_dos_names(hosts, {}, conv);
  auto entries = table.entries();
    for (const auto& e : entries) {
      if (e.host == first) {
        EXPECT_EQ(e.dos, "NO1DAF~7.TXT") << c.what;
      }
      if (e.host == second) {
        // The same second alias is expected in all three cases, so it too must come from the name
        // and not from the neighbours.
        EXPECT_EQ(e.dos, "NO9080~8.TXT") << c.what;  // its second alias
      }
    }
  }
}

// Four hex digits and one decimal digit allow at most 655,360 forms, while 5000 names make about
// 12.5 million pairs, so a number of first aliases are bound to coincide.
TEST(NameTable, ManyCollisionsStillGetDistinctNames) {
  cp932::IconvConverter conv;
  std::vector<std::string> hosts;
  for (int i = 0; i < 5000; ++i) hosts.push_back("document_" + std::to_string(i) + ".txt");
  std::sort(hosts.begin(), hosts.end());
  const auto table = dos::host::assign_dos_names(hosts, {}, conv);
  auto entries = table.entries();
  ASSERT_EQ(entries.size(), hosts.size());
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.dos);
  std::sort(names.begin(), names.end());
  // In sorted order equal names are neighbours, so finding no equal pair proves them all distinct.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  for (const auto& e : entries) {
    EXPECT_EQ(e.dos.substr(0, 2), "DO");
    // DO, four hex digits, ~ and a digit, then .TXT: resolving a collision must not change the
    // length.
    EXPECT_EQ(e.dos.size(), 12u);
  }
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
  // The host is asked directly, since a DOS lookup ignores case and could not show that Notes.mar
  // kept its own.
  EXPECT_EQ(access(host("Notes.mar").c_str(), F_OK), 0);
  EXPECT_EQ(access(host("LongDire").c_str(), F_OK), 0);
  EXPECT_EQ(dos.create("A:\\BAD*.TXT", 0, h), dos::kPathNotFound);
  // The cut name is the name: it reaches the file that already has it.
  dir.write("memo.txt", "old");
  // Memo.txtfile is cut to Memo.txt, which is MEMO.TXT to DOS and so the existing memo.txt.
  // Creating it empties that file and must not put a second one beside it.
  ASSERT_EQ(dos.create("A:\\Memo.txtfile", 0, h), kOk);
  EXPECT_EQ(dos.close(h), kOk);
  EXPECT_EQ(dir.read("memo.txt"), "");
  EXPECT_NE(access(host("Memo.txt").c_str(), F_OK), 0);
  // Unlike create, which reuses an existing file, make_dir fails when the cut name is taken.
  EXPECT_EQ(dos.make_dir("A:\\longdirectory"), dos::kAccessDenied);  // LONGDIRE is there
  EXPECT_NE(access(host("longdire").c_str(), F_OK), 0);
  EXPECT_EQ(dos.make_dir("A:\\A\"B"), dos::kPathNotFound);
}

}  // namespace
}  // namespace qx::test
