// The extraction program qxlha, run as a process on archives in a temporary directory: archives
// of a real archiver (tests/fixtures/lzh/, made by its make_fixtures.sh with jlha-utils) and
// archives written here for what an archiver would not write (names that try to leave the
// destination, control bytes).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/fixture_files.hpp"
#include "support/lzh_writer.hpp"
#include "support/temp_dir.hpp"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// The members of methods0.lzh to methods2.lzh: each holds members/SAMPLE.TXT.
const std::vector<std::string> kMethodMembers = {"LH0.TXT", "LH1.TXT", "LH4.TXT",
                                                 "LH5.TXT", "LH6.TXT", "LH7.TXT"};
// 0x5C is the backslash in ASCII, so code that splits paths byte by byte would cut this name in
// two.
const std::string kShiftJisName = "表示.TXT";  // stored in Shift-JIS, its second byte 0x5C

// Gives each test a temporary directory with an empty `dest` inside. Archives are written beside
// `dest`, so its listing holds only what the program or the test put there, and a file that
// escaped by one level shows up in the listing of `dir`.
class Qxlha : public ::testing::Test {
 protected:
  Qxlha() : dest(dir.mkdir("dest")) {}

  // `args` is a copy, so putting the program's path in front leaves the caller's vector, such as a
  // row of a case table, unchanged.
  ChildResult run(std::vector<std::string> args, const ChildOptions& options = {}) {
    args.insert(args.begin(), QXLHA_BIN);
    return run_child(args, options);
  }
  static std::string fixture(const std::string& name) {
    return fixture_path("lzh/" + name).string();
  }
  static std::string member(const std::string& name) {
    return fixture_bytes("lzh/members/" + name);
  }
  std::string archive_of(const std::string& name, const std::string& bytes) {
    return dir.write(name, bytes).string();
  }
  // The names in a directory, hidden ones too, in byte order.
  static std::vector<std::string> entries(const fs::path& path) {
    std::vector<std::string> names;
    // The iterator gives names in no particular order; without the sort, comparing with a fixed
    // list would depend on the file system.
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string read(const fs::path& path) const {
    // TempDir reads by a path relative to its root, so dest / "README.DOC" is turned into
    // "dest/README.DOC" first.
    return dir.read(fs::relative(path, dir.path()).string());
  }

  // Must stay declared before `dest`: members are initialised in declaration order, and the
  // constructor makes `dest` through `dir`.
  TempDir dir;
  fs::path dest;
};

TEST_F(Qxlha, UnpacksEveryMethodAtEveryHeaderLevelByteForByte) {
  const std::string sample = member("SAMPLE.TXT");
  ASSERT_FALSE(sample.empty());
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const std::string archive = fixture("methods" + std::to_string(level) + ".lzh");
    fs::path all = dir.mkdir("x" + std::to_string(level));
    ChildResult x = run({"x", archive, all});
    EXPECT_EQ(x.exit_code, 0) << x.err;
    // "x" prints each path as it unpacks it, directories with a slash at the end, in archive
    // order.
    EXPECT_EQ(x.out,
              "LH0.TXT\nLH1.TXT\nLH4.TXT\nLH5.TXT\nLH6.TXT\nLH7.TXT\nDOCS/\nDOCS/NOTE.TXT\n" +
                  kShiftJisName + "\n");
    for (const std::string& name : kMethodMembers) EXPECT_EQ(read(all / name), sample) << name;
    EXPECT_EQ(read(all / "DOCS/NOTE.TXT"), sample);
    EXPECT_EQ(read(all / kShiftJisName), sample);

    // Asked for by name, in any case, each lands in the destination under its upper-case name.
    fs::path named = dir.mkdir("e" + std::to_string(level));
    ChildResult e = run({"e", archive, named.string() + "/", "lh0.txt", "Lh1.Txt", "LH4.TXT",
                         "LH5.TXT", "LH6.TXT", "lh7.TXT", "note.txt", kShiftJisName});
    EXPECT_EQ(e.exit_code, 0) << e.err;
    // Unlike "x", "e" says nothing when all goes well.
    EXPECT_EQ(e.out + e.err, "");
    std::vector<std::string> expected = kMethodMembers;
    expected.push_back("NOTE.TXT");
    expected.push_back(kShiftJisName);
    // `expected` is already in the byte order that entries() returns: the LH names, NOTE.TXT, then
    // the Japanese name, whose first UTF-8 byte 0xE8 sorts after the ASCII letters.
    EXPECT_EQ(entries(named), expected);
    for (const std::string& name : expected) EXPECT_EQ(read(named / name), sample) << name;
  }
}

TEST_F(Qxlha, UnpacksTheDocumentAndProgramOfEachLevel) {
  for (const char* archive : {"level0.lzh", "level1.lzh", "level2.lzh"}) {
    fs::path out = dir.mkdir(archive);
    ChildResult r = run({"e", fixture(archive), out, "README.DOC", "PROG.EXE"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read(out / "README.DOC"), member("README.DOC")) << archive;
    EXPECT_EQ(read(out / "PROG.EXE"), member("PROG.EXE")) << archive;
  }
  // After a 128-byte prefix, as a self-extracting archive has it.
  std::string sfx = archive_of("SFX.LZH", std::string(128, 'M') + fixture_bytes("lzh/level2.lzh"));
  // The prefix holds no member header, so the start of the archive has to be searched for.
  EXPECT_EQ(run({"e", sfx, dest, "README.DOC"}).exit_code, 0);
  EXPECT_EQ(read(dest / "README.DOC"), member("README.DOC"));
}

// What is unpacked is no more readable than the archive it comes from: its permission bits,
// less the umask, for "x" (below directories too) and "e".
TEST_F(Qxlha, UnpackedFilesTakeTheArchivesPermissionBits) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  auto bits = [](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  };
  for (mode_t mode : {0600, 0640, 0644}) {
    SCOPED_TRACE(mode);
    const std::string archive = archive_of("ARC.LZH", fixture_bytes("lzh/methods1.lzh"));
    ASSERT_EQ(::chmod(archive.c_str(), mode), 0);
    const std::string n = std::to_string(mode);
    fs::path all = dir.mkdir("x" + n);
    ASSERT_EQ(run({"x", archive, all}).exit_code, 0);
    EXPECT_EQ(bits(all / "LH5.TXT"), mode & ~mask);
    EXPECT_EQ(bits(all / "DOCS/NOTE.TXT"), mode & ~mask);
    fs::path named = dir.mkdir("e" + n);
    ASSERT_EQ(run({"e", archive, named, "LH0.TXT"}).exit_code, 0);
    EXPECT_EQ(bits(named / "LH0.TXT"), mode & ~mask);
  }
}

TEST_F(Qxlha, ATakenNameGivesBase000AndTheFileThatWasThereStays) {
  dir.write("dest/README.DOC", "older file");
  ChildResult r = run({"e", fixture("level2.lzh"), dest, "README.DOC"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The extension is replaced, not added to: README.DOC becomes README.000.
  EXPECT_EQ(read(dest / "README.000"), member("README.DOC"));
  EXPECT_EQ(read(dest / "README.DOC"), "older file");

  // Both names taken: nothing is written and nothing replaced.
  r = run({"e", fixture("level2.lzh"), dest, "README.DOC"});
  // 000 is the only substitute tried; there is no README.001.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("README.000"), std::string::npos) << r.err;
  EXPECT_EQ(entries(dest), (std::vector<std::string>{"README.000", "README.DOC"}));
  EXPECT_EQ(read(dest / "README.DOC"), "older file");

  // A name without an extension gets one.
  std::string plain = archive_of("PLAIN.LZH", lzh_archive(LzhMember{"NOTES", "new", 1}));
  dir.write("dest/NOTES", "old");
  EXPECT_EQ(run({"e", plain, dest, "NOTES"}).exit_code, 0);
  EXPECT_EQ(read(dest / "NOTES.000"), "new");
}

TEST_F(Qxlha, NamesNotInTheArchiveOrNoShortNamesAreReportedAndTheOthersWritten) {
  ChildResult r = run({"e", fixture("level1.lzh"), dest, "MISSING.TXT", "README.DOC",
                       "LONGFILENAME.TXT", "../PROG.EXE", "A B.TXT", "PROG.EXE/"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(entries(dest), std::vector<std::string>{"README.DOC"});
  for (const char* name : {"MISSING.TXT", "LONGFILENAME.TXT", "../PROG.EXE", "A B.TXT"}) {
    EXPECT_NE(r.err.find(name), std::string::npos) << name;
  }
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 5) << r.err;

  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"e", (dir.path() / "NONE.LZH").string(), dest, "A.TXT"}, 1},  // no archive
      {{"e", dest, dest, "A.TXT"}, 1},                                // a directory
      {{"e", fixture("level1.lzh"), (dir.path() / "none").string(), "README.DOC"}, 1},
      {{"x", archive_of("EMPTY.LZH", std::string(1, '\0')), dest}, 1},
      {{}, 2},
      {{"e", fixture("level1.lzh"), dest}, 2},  // no member named
      {{"x", fixture("level1.lzh")}, 2},
      {{"l"}, 2},
      {{"a", fixture("level1.lzh")}, 2},  // no file to pack
  };
  for (const auto& c : cases) {
    ChildResult bad = run(c.args);
    EXPECT_EQ(bad.exit_code, c.code) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_FALSE(bad.err.empty());
  }
  EXPECT_EQ(entries(dest), std::vector<std::string>{"README.DOC"});
}

TEST_F(Qxlha, MemberPathsThatLeaveTheDestinationAreRefusedAndRootedOnesLandInside) {
  fs::path absolute = dir.mkdir("abs");
  const std::string archive =
      archive_of("EVIL.LZH", lzh_archive(LzhMember{"..\\..\\EVIL1.TXT", "evil", 0},
                                         LzhMember{"../EVIL2.TXT", "evil", 1},
                                         LzhMember{"EVIL3.TXT", "evil", 2, "-lh0-", "..\xFF"},
                                         LzhMember{(absolute / "EVIL4.TXT").string(), "in", 2},
                                         LzhMember{"C:\\DRIVE5.TXT", "in", 0},
                                         LzhMember{"SUB\\..\\..\\EVIL6.TXT", "evil", 0},
                                         LzhMember{"\\EVIL7.TXT", "in", 0},
                                         LzhMember{"GOOD.TXT", "good", 2, "-lh0-", "SUB\xFF"}));
  ChildResult r = run({"x", archive, dest});
  EXPECT_EQ(r.exit_code, 1);
  // A leading separator is dropped, and so is a drive: the member lands below the destination.
  const fs::path rooted = absolute.relative_path() / "EVIL4.TXT";
  EXPECT_EQ(r.out, rooted.string() + "\nC:/DRIVE5.TXT\nEVIL7.TXT\nSUB/GOOD.TXT\n");
  // Each refusal says why: the name points outside the directory.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 4) << r.err;
  std::istringstream refusals(r.err);
  for (std::string line; std::getline(refusals, line);) {
    EXPECT_NE(line.find("ﾃﾞｨﾚｸﾄﾘの外を指す名前なので取り出しません"), std::string::npos) << line;
  }
  EXPECT_EQ(entries(dest), (std::vector<std::string>{
                               "DRIVE5.TXT", "EVIL7.TXT", "SUB", rooted.begin()->string()}));
  EXPECT_EQ(read(dest / "DRIVE5.TXT"), "in");
  EXPECT_EQ(read(dest / rooted), "in");
  EXPECT_EQ(entries(dest / "SUB"), std::vector<std::string>{"GOOD.TXT"});
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"EVIL.LZH", "abs", "dest"}));
  EXPECT_TRUE(entries(absolute).empty());

  // Asked for by the name after its last separator, a member lands in the destination itself.
  fs::path named = dir.mkdir("named");
  EXPECT_EQ(run({"e", archive, named, "EVIL1.TXT", "EVIL3.TXT", "EVIL4.TXT"}).exit_code, 0);
  EXPECT_EQ(entries(named), (std::vector<std::string>{"EVIL1.TXT", "EVIL3.TXT", "EVIL4.TXT"}));
  EXPECT_TRUE(entries(absolute).empty());
}

// The files below a directory as "path: bytes" lines, the paths lower-cased (lhasa lower-cases
// the names of some systems' archives, qxlha keeps them as stored).
std::vector<std::string> tree_of(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::string path = fs::relative(e.path(), root).string();
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::ifstream in(e.path(), std::ios::binary);
    files.push_back(path + ": " + std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Hand-made headers (tests/fixtures/lzh/make_headers.py): qxlha lists and unpacks them as
// Debian's lhasa does.
TEST_F(Qxlha, HandMadeHeadersUnpackAsLhasaDoes) {
  const struct {
    const char* archive;
    std::vector<std::string> listed;  // the names "l" shows, in order
  } cases[] = {
      {"level3.lzh", {"README.TXT", "DOCS/", "DOCS/NOTE.TXT"}},
      {"comment.lzh",
       {"level0.txt  The first comment", "level1.txt  Another comment",
        "level2.txt  A third comment"}},
      {"rooted.lzh", {"ROOT0.TXT", "ROOT1.TXT", "DIR/ROOT2.TXT", "TOP/SUB/ROOT3.TXT"}},
      {"amiga.lzh", {"subdir/subdir2/hello.txt", "subdir/world.txt"}},
      {"macbinary.lzh", {"Read Me"}},
      {"attributes.lzh", {"RO0.TXT", "RO1.TXT", "RO2.TXT", "HS2.SYS"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    ChildResult l = run({"l", fixture(c.archive)});
    EXPECT_EQ(l.exit_code, 0) << l.err;
    std::vector<std::string> listed;
    std::istringstream lines(l.out);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) listed.push_back(line.substr(line.find(':') + 4));
    EXPECT_EQ(listed, c.listed);

    fs::path ours = dir.mkdir(std::string("ours-") + c.archive);
    fs::path theirs = dir.mkdir(std::string("lhasa-") + c.archive);
    ChildResult x = run({"x", fixture(c.archive), ours});
    EXPECT_EQ(x.exit_code, 0) << x.err;
    ChildResult lhasa = run_child({"/usr/bin/lhasa", "-xqw=" + theirs.string(), fixture(c.archive)});
    ASSERT_EQ(lhasa.exit_code, 0) << lhasa.err;
    EXPECT_FALSE(tree_of(theirs).empty());
    EXPECT_EQ(tree_of(ours), tree_of(theirs));
  }
  // The attributes column: read-only at each level, hidden and system.
  ChildResult l = run({"l", fixture("attributes.lzh")});
  std::istringstream rows(l.out);
  std::vector<std::string> columns;
  for (std::string row; std::getline(rows, row);) columns.push_back(row.substr(33, 4));
  EXPECT_EQ(columns, (std::vector<std::string>{"ATTR", "A__R", "A__R", "A__R", "ASH_"})) << l.out;
}

// The listing's names, after the columns of sizes, method, attributes and date.
std::vector<std::string> listed_names(const std::string& listing) {
  std::vector<std::string> names;
  std::istringstream lines(listing);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) names.push_back(line.substr(line.find(':') + 4));
  return names;
}

// Hand-made headers of other archivers (make_headers.py): directories stored as members, names
// of other systems, a ":" and a drive; every member lands below the destination, with the names
// lhasa or 7-Zip write where they are the better (lhasa writes an attribute-0x10 directory as a
// file and loses the file in it, and writes Latin-1 and Shift-JIS bytes as they are).
TEST_F(Qxlha, MembersOfEverySystemUnpackWhole) {
  const std::string text = "A member of a hand-made archive.\r\n";
  const struct {
    const char* archive;
    std::vector<std::string> listed;
    std::vector<std::string> tree;  // "path: bytes", lower-cased
  } cases[] = {
      {"dirs.lzh",
       {"dir1/", "dir1/dir3/", "dir1/dir3/file.txt", "attrdir/", "attrdir/inside.txt", "lhd/",
        "lhd/in-lhd.txt"},
       {"attrdir/inside.txt: " + text, "dir1/dir3/file.txt: " + text, "lhd/in-lhd.txt: " + text}},
      {"names.lzh",
       {"AB_.TXT", "català/mui.catalog", "Français", "ÜÖÄ/äöü.txt", "test-tmp-:93:fa.file",
        "C:/DRIVE/DRIVE.TXT"},
       {"ab_.txt: " + text, "drive/drive.txt: " + text, "français: " + text,
        "test-tmp-:93:fa.file: " + text, "català/mui.catalog: " + text,
        "ÜÖÄ/äöü.txt: " + text}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    ChildResult l = run({"l", fixture(c.archive)});
    EXPECT_EQ(l.exit_code, 0) << l.err;
    EXPECT_EQ(listed_names(l.out), c.listed);
    fs::path out = dir.mkdir(std::string("x-") + c.archive);
    ChildResult x = run({"x", fixture(c.archive), out});
    EXPECT_EQ(x.exit_code, 0) << x.err;
    std::vector<std::string> expected = c.tree;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree_of(out), expected);
  }
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"dest", "x-dirs.lzh", "x-names.lzh"}));
  // A directory member's directory has the member's time, set after its files went in.
  const fs::path dirs = dir.path() / "x-dirs.lzh";
  for (const char* d : {"dir1", "dir1/dir3", "lhd"}) {
    EXPECT_TRUE(fs::is_directory(dirs / d)) << d;
  }
  EXPECT_EQ(fs::last_write_time(dirs / "dir1/dir3"),
            fs::last_write_time(dirs / "dir1/dir3/file.txt"));
  EXPECT_EQ(fs::last_write_time(dirs / "lhd"), fs::last_write_time(dirs / "lhd/in-lhd.txt"));
  EXPECT_NE(fs::last_write_time(dirs / "lhd"), fs::last_write_time(dirs / "dir1"));
}

// A file where a directory member made a directory, or the reverse, is refused with a message
// naming it; the members after it are written.
TEST_F(Qxlha, AFileAndADirectoryOfOneNameAreNeverSwapped) {
  const std::string archive = archive_of(
      "CLASH.LZH", lzh_archive(LzhMember{"DIR\\", "", 0}, LzhMember{"DIR", "file", 1},
                               LzhMember{"FILE", "file", 0}, LzhMember{"FILE\\", "", 0},
                               LzhMember{"FILE\\IN.TXT", "in", 0}, LzhMember{"LAST.TXT", "last", 2}));
  ChildResult x = run({"x", archive, dest});
  EXPECT_EQ(x.exit_code, 1);
  EXPECT_EQ(x.out, "DIR/\nFILE\nLAST.TXT\n");
  std::istringstream lines(x.err);
  std::vector<std::string> refusals;
  for (std::string line; std::getline(lines, line);) refusals.push_back(line);
  EXPECT_EQ(refusals,
            (std::vector<std::string>{
                "qxlha: DIR: 既に同じ名前のﾃﾞｨﾚｸﾄﾘがあるので取り出しません",
                "qxlha: FILE/: ﾃﾞｨﾚｸﾄﾘの名前が既にﾌｧｲﾙの名前なので取り出しません",
                "qxlha: FILE/IN.TXT: ﾃﾞｨﾚｸﾄﾘの名前が既にﾌｧｲﾙの名前なので取り出しません"}));
  EXPECT_TRUE(fs::is_directory(dest / "DIR"));
  EXPECT_TRUE(entries(dest / "DIR").empty());
  EXPECT_EQ(read(dest / "FILE"), "file");
  EXPECT_EQ(read(dest / "LAST.TXT"), "last");
}

TEST_F(Qxlha, LinksPlantedInTheDestinationAreNeverFollowed) {
  fs::path outside = dir.mkdir("outside");
  dir.write("outside/victim", "keep");
  fs::create_symlink(outside / "victim", dest / "README.DOC");
  // A check that follows links would report this name as free, and creating the file would then
  // make outside/new.
  fs::create_symlink(outside / "new", dest / "PROG.EXE");  // a link to nothing yet
  ChildResult e = run({"e", fixture("level0.lzh"), dest, "README.DOC", "PROG.EXE"});
  EXPECT_EQ(e.exit_code, 0) << e.err;
  // A link counts as a taken name whether or not its target exists, so both members go to the 000
  // name.
  EXPECT_EQ(read(dest / "README.000"), member("README.DOC"));
  EXPECT_EQ(read(dest / "PROG.000"), member("PROG.EXE"));
  EXPECT_TRUE(fs::is_symlink(dest / "README.DOC"));
  EXPECT_TRUE(fs::is_symlink(dest / "PROG.EXE"));
  EXPECT_EQ(entries(outside), std::vector<std::string>{"victim"});
  EXPECT_EQ(read(outside / "victim"), "keep");

  // A directory of the archive that is a link in the destination, a member name that is one.
  fs::path all = dir.mkdir("all");
  // Here the link is a directory on the way to the member: writing DOCS/NOTE.TXT through it would
  // put NOTE.TXT into `outside`.
  fs::create_directory_symlink(outside, all / "DOCS");
  fs::create_symlink(outside / "victim", all / "LH0.TXT");
  ChildResult x = run({"x", fixture("methods2.lzh"), all});
  // "x" reports a name that is a link as an error, where "e" above turned to the 000 name.
  EXPECT_EQ(x.exit_code, 1);
  EXPECT_NE(x.err.find("DOCS/NOTE.TXT"), std::string::npos) << x.err;
  EXPECT_NE(x.err.find("LH0.TXT"), std::string::npos) << x.err;
  EXPECT_EQ(entries(outside), std::vector<std::string>{"victim"});
  EXPECT_EQ(read(outside / "victim"), "keep");
  EXPECT_EQ(read(all / "LH7.TXT"), member("SAMPLE.TXT"));  // the others are written
}

TEST_F(Qxlha, NoPartialFileIsLeftWhateverFails) {
  std::string corrupt = fixture_bytes("lzh/level0.lzh");
  // XOR with a nonzero value is sure to change the byte, whatever the fixture holds there.
  corrupt[60] = static_cast<char>(corrupt[60] ^ 0x55);  // inside README.DOC's packed data
  std::string truncated = fixture_bytes("lzh/level0.lzh");
  truncated.resize(truncated.size() - 200);  // PROG.EXE's data cut short
  // SAMPLE.TXT has 8672 bytes, so a file size limit of 4096 stops its writing midway. With `true`
  // the write fails and the program ends itself with code 1; with `false` SIGXFSZ kills it, which
  // run_child reports as exit code -1 and the signal.
  const struct {
    std::string what;
    std::vector<std::string> args;
    ChildOptions options;
    int code;
    int signal;
  } cases[] = {
      {"write fails", {"e", fixture("methods1.lzh"), dest, "LH5.TXT"}, {4096, true}, 1, 0},
      {"ended by a signal",
       {"e", fixture("methods1.lzh"), dest, "LH5.TXT"},
       {4096, false},
       -1,
       SIGXFSZ},
      {"x ended", {"x", fixture("methods1.lzh"), dest}, {4096, false}, -1, SIGXFSZ},
      {"CRC error", {"e", archive_of("BAD.LZH", corrupt), dest, "README.DOC"}, {}, 1, 0},
      {"archive cut", {"e", archive_of("CUT.LZH", truncated), dest, "PROG.EXE"}, {}, 1, 0},
      {"method", {"e", fixture("lh2lh3.lzh"), dest, "LH2.TXT", "LH3.TXT"}, {}, 1, 0},
  };
  for (const auto& c : cases) {
    ChildResult r = run(c.args, c.options);
    EXPECT_EQ(r.exit_code, c.code) << c.what << ": " << r.err;
    EXPECT_EQ(r.signal, c.signal) << c.what;
    // A program killed by a signal has no chance to explain itself, so a message is required only
    // when it ended on its own.
    if (c.signal == 0) {
      EXPECT_FALSE(r.err.empty()) << c.what;
    }
    // "x" leaves the whole members it wrote before the signal, never a part of one.
    for (const std::string& name : entries(dest)) {
      EXPECT_EQ(read(dest / name), member("SAMPLE.TXT")) << c.what << ": " << name;
    }
    // The next case needs an empty directory at the same path, which its arguments already hold; a
    // leftover file would count as a taken name.
    fs::remove_all(dest);
    fs::create_directory(dest);
  }
}

// A level-0 member whose header declares `declared` bytes, whatever its data holds.
std::string declaring(const std::string& name, const std::string& data, std::uint32_t declared) {
  std::string m = lzh_member(LzhMember{name, data, 0});
  for (int i = 0; i < 4; ++i) m[11 + i] = static_cast<char>(declared >> (8 * i) & 0xFF);
  unsigned sum = 0;
  const std::size_t end = 2 + static_cast<std::size_t>(static_cast<unsigned char>(m[0]));
  for (std::size_t i = 2; i < end; ++i) {
    sum += static_cast<unsigned char>(m[i]);
  }
  m[1] = static_cast<char>(sum & 0xFF);
  return m + std::string(1, '\0');
}

// With QX_FILE_BYTES set (as qx sets it for a header), "e" writes at most that many bytes of a
// member: a longer one is cut there and the exit code says so; one that fits is written whole and
// checked as always; a member that declares more than its data holds is never written whole.
TEST_F(Qxlha, ExtractWritesAtMostTheBytesItIsGiven) {
  const std::string sample = member("SAMPLE.TXT");
  ASSERT_GT(sample.size(), 1024u);
  const std::string lying = archive_of(
      "LYING.LZH", declaring("README.DOC", std::string(16 * 1024, 'r'), 0xF0000000u));
  const std::string short_data =
      archive_of("SHORT.LZH", declaring("README.DOC", std::string(100, 's'), 0xF0000000u));
  const struct {
    std::string what;
    std::string archive;
    std::string name;
    std::string limit;
    int code;
    std::string written;  // "-" when nothing may be left
  } cases[] = {
      {"cut", fixture("methods1.lzh"), "LH5.TXT", "1024", 3, sample.substr(0, 1024)},
      {"cut stored", fixture("methods1.lzh"), "LH0.TXT", "100", 3, sample.substr(0, 100)},
      {"fits", fixture("methods1.lzh"), "LH5.TXT", std::to_string(sample.size()), 0, sample},
      {"no limit", fixture("methods1.lzh"), "LH6.TXT", "", 0, sample},
      {"declares more", lying, "README.DOC", "1024", 3, std::string(1024, 'r')},
      {"declares more than it holds", short_data, "README.DOC", "1024", 1, "-"},
  };
  for (const auto& c : cases) {
    ChildResult r = run_child({"/usr/bin/env", "QX_FILE_BYTES=" + c.limit, QXLHA_BIN, "e",
                               c.archive, dest.string(), c.name});
    EXPECT_EQ(r.exit_code, c.code) << c.what << ": " << r.err;
    if (c.written == "-") {
      EXPECT_TRUE(entries(dest).empty()) << c.what;
    } else {
      EXPECT_EQ(entries(dest), std::vector<std::string>{c.name}) << c.what;
      EXPECT_EQ(read(dest / c.name), c.written) << c.what;
    }
    fs::remove_all(dest);
    fs::create_directory(dest);
  }
}

TEST_F(Qxlha, ListsMembersWithNamesMadePrintable) {
  ChildResult r = run({"l", fixture("methods2.lzh")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 10);  // a heading and nine members
  for (const std::string& name : {std::string("LH0.TXT"), std::string("DOCS/"),
                                  std::string("DOCS/NOTE.TXT"), kShiftJisName}) {
    EXPECT_NE(r.out.find(" " + name + "\n"), std::string::npos) << name;
  }
  EXPECT_NE(r.out.find("     8672         2276 -lh7-  A___ 2009-02-"), std::string::npos) << r.out;

  const std::string controls =
      archive_of("CTRL.LZH", lzh_archive(LzhMember{"A\x1B[2J\x9B.TXT", "x", 0},
                                         LzhMember{"B\xC2\x9B\xE3\x83\xA1.TXT", "x", 2}));
  r = run({"l", controls});
  EXPECT_EQ(r.exit_code, 0);
  // ESC shows as '?'; 0x9B is a lead byte that the dot cannot follow: it stands alone.
  EXPECT_NE(r.out.find(" A?[2J_.TXT\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" B?メ.TXT\n"), std::string::npos) << r.out;  // C1 control of UTF-8
  // Such a name is not unpacked, and its control bytes are not written.
  r = run({"x", controls, dest});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  const std::string reason = "制御文字の入った名前なので取り出しません\n";
  EXPECT_EQ(r.err.find(reason), r.err.find('\n') + 1 - reason.size()) << r.err;
  EXPECT_TRUE(r.err.ends_with(reason)) << r.err;
  EXPECT_EQ(r.err.find('\x1B'), std::string::npos);
  EXPECT_EQ(r.err.find("\xC2\x9B"), std::string::npos);
  EXPECT_TRUE(entries(dest).empty());
}

// A Shift-JIS lead byte takes the next byte only when that byte can be a trail byte; else it is
// one undecodable byte ("_"), and the dot or separator after it keeps its meaning.
TEST_F(Qxlha, ALeadByteBeforeANonTrailByteStandsAlone) {
  const struct {
    LzhMember stored;
    std::string path;  // below the destination
  } cases[] = {
      {{"AB\x81.TXT", "1", 0}, "AB_.TXT"},
      {{"X\x9F\\Y.TXT", "2", 0}, "X歃Y.TXT"},  // 0x5C is a trail byte: one kanji
      {{"X\xE0/Y.TXT", "3", 1}, "X_/Y.TXT"},                 // a separator after a lead byte
      {{"\xA4\xB3\xA4\xEA.file", "4", 2}, "\uFF64\uFF73\uFF64_.file"},  // EUC-JP bytes
      {{"Z\xFC\xFD.TXT", "5", 2}, "Z__.TXT"},  // above 0xFC: no trail byte, no character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string archive = archive_of("LEAD.LZH", lzh_archive(c.stored));
    ChildResult l = run({"l", archive});
    EXPECT_NE(l.out.find(" " + c.path + "\n"), std::string::npos) << l.out;
    fs::path out = dir.mkdir("x" + c.stored.data);
    ChildResult x = run({"x", archive, out});
    EXPECT_EQ(x.exit_code, 0) << x.err;
    EXPECT_EQ(read(out / c.path), c.stored.data);
  }
}

TEST_F(Qxlha, NamesStoredInUtf8) {
  ChildResult e = run({"e", fixture("utf8.lzh"), dest, "メモ.TXT"});
  EXPECT_EQ(e.exit_code, 0) << e.err;
  EXPECT_EQ(read(dest / "メモ.TXT"), member("SAMPLE.TXT"));
  fs::path all = dir.mkdir("all");
  EXPECT_EQ(run({"x", fixture("utf8.lzh"), all}).exit_code, 0);
  // "x" keeps the stored lower-case extension, while "e" above found the same member as メモ.TXT and
  // wrote it in upper case.
  EXPECT_EQ(entries(all), std::vector<std::string>{"メモ.txt"});
}

}  // namespace
}  // namespace qx::test
