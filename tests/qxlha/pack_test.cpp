// qxlha's packing command "a", run as a process on trees in a temporary directory; what it
// makes is checked with Debian's lhasa (its test and its unpacking, byte for byte) and with
// qxlha's own unpacking.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLhasa = "/usr/bin/lhasa";

// Bytes that pack well but not trivially: lines of words drawn from a small vocabulary.
std::string text_of(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  static const char* const kWords[] = {"archive", "member", "header", "window", "block",
                                       "code",    "length", "tree",   "Huffman", "data",
                                       "qx",      "PC-9801", "8.3",   "name",    "\t"};
  std::string out;
  while (out.size() < size) {
    out += kWords[random() % std::size(kWords)];
    out += random() % 9 == 0 ? "\r\n" : " ";
  }
  out.resize(size);
  return out;
}

std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

// The regular files below a directory as "path: size: bytes" lines.
std::vector<std::string> tree_of(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files.push_back(fs::relative(e.path(), root).string() + ": " +
                    std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The one file lhasa unpacked into `dir` (it writes names stored in upper case in lower case).
fs::path only_file(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  EXPECT_EQ(files.size(), 1u);
  return files.empty() ? dir : files[0];
}

class Pack : public ::testing::Test {
 protected:
  ChildResult qxlha(std::vector<std::string> args) {
    args.insert(args.begin(), QXLHA_BIN);
    return run_child(args);
  }
  // Runs in the tree's directory, so that member names are relative.
  ChildResult qxlha_in(const fs::path& cwd, std::vector<std::string> args,
                       const ChildOptions& options = {}) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", cwd.string(),
                                     QXLHA_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_child(argv, options);
  }
  std::vector<std::string> names_in(const fs::path& path) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir;
};

TEST_F(Pack, ArchivesOfEveryLevelUnpackByteForByteWithLhasaAndQxlha) {
  dir.write("tree/EMPTY", "");
  dir.write("tree/ONE.BYT", "x");
  dir.write("tree/TEXT.TXT", text_of(50'000, 1));
  dir.write("tree/RANDOM.BIN", random_bytes(100'000, 2));
  dir.write("tree/MIB.TXT", text_of(1 << 20, 3));
  dir.write("tree/SAME.BIN", std::string(300'000, 'a'));   // matches as long as they go
  dir.write("tree/日本語/表示.TXT", text_of(5000, 4));      // second byte 0x5C in Shift-JIS
  dir.write("tree/ﾃｽﾄ/深い/ﾌｧｲﾙ.DOC", text_of(70, 5));
  const std::vector<std::string> expected = tree_of(dir.path() / "tree");
  for (const char* level : {"-0", "-1", "-2"}) {
    SCOPED_TRACE(level);
    const std::string archive = (dir.path() / (std::string("T") + level + ".LZH")).string();
    ChildResult a = qxlha_in(dir.path(), {"a", level, archive, "tree"});
    ASSERT_EQ(a.exit_code, 0) << a.err;
    EXPECT_NE(a.out.find("tree/日本語/表示.TXT\n"), std::string::npos) << a.out;

    ChildResult test = run_child({kLhasa, "-t", archive});
    EXPECT_EQ(test.exit_code, 0) << test.out << test.err;
    fs::path theirs = dir.mkdir(std::string("lhasa") + level);
    ChildResult x = run_child({kLhasa, "-xqw=" + theirs.string(), archive});
    EXPECT_EQ(x.exit_code, 0) << x.err;
    fs::path ours = dir.mkdir(std::string("qxlha") + level);
    ChildResult qx = qxlha({"x", archive, ours.string()});
    EXPECT_EQ(qx.exit_code, 0) << qx.err;
    // lhasa writes the Shift-JIS names as they are stored; qxlha converts them back.
    EXPECT_EQ(tree_of(ours / "tree"), expected);
    EXPECT_EQ(tree_of(theirs).size(), expected.size());
    for (const char* plain : {"EMPTY", "ONE.BYT", "TEXT.TXT", "RANDOM.BIN", "MIB.TXT", "SAME.BIN"}) {
      EXPECT_EQ(dir.read(fs::relative(theirs / "tree" / plain, dir.path()).string()),
                dir.read(std::string("tree/") + plain))
          << plain;
    }
    // Packing pays for text, not for random bytes, which are stored.
    ChildResult l = qxlha({"l", archive});
    auto method_of = [&l](const std::string& name) {
      std::size_t at = l.out.find(" " + name + "\n");
      return at == std::string::npos ? "" : l.out.substr(l.out.rfind('\n', at) + 27, 5);
    };
    EXPECT_EQ(method_of("tree/TEXT.TXT"), "-lh5-") << l.out;
    EXPECT_EQ(method_of("tree/RANDOM.BIN"), "-lh0-") << l.out;
    EXPECT_EQ(method_of("tree/EMPTY"), "-lh0-") << l.out;
  }
}

TEST_F(Pack, ALargeFileRoundTrips) {
  // 64 MiB in one member: many blocks, the window sliding over the whole file. A text that
  // repeats within the window, each time with a line of its own, so that packing it is quick
  // under the sanitizers too.
  {
    const std::string text = text_of(5000, 6);
    std::string big;
    big.reserve((64u << 20) + 6000);
    for (int i = 0; big.size() < (64u << 20); ++i) big += text + "block " + std::to_string(i) + "\r\n";
    big.resize(64u << 20);
    std::ofstream(dir.path() / "BIG.DAT", std::ios::binary) << big;
  }
  ASSERT_EQ(fs::file_size(dir.path() / "BIG.DAT"), 64u << 20);
  // Packing and unpacking it print nothing until the end, which under the sanitizers on a loaded
  // machine can be well over a minute away.
  ChildOptions long_run;
  long_run.longest_silence_ms = 15 * 60'000;
  ChildResult a = qxlha_in(dir.path(), {"a", "BIG.LZH", "BIG.DAT"}, long_run);
  ASSERT_EQ(a.exit_code, 0) << a.err;
  EXPECT_LT(fs::file_size(dir.path() / "BIG.LZH"), fs::file_size(dir.path() / "BIG.DAT") / 2);
  fs::path out = dir.mkdir("out");
  EXPECT_EQ(run_child({kLhasa, "-xqw=" + out.string(), (dir.path() / "BIG.LZH").string()},
                      long_run)
                .exit_code,
            0);
  ChildResult cmp = run_child(
      {"/usr/bin/cmp", only_file(out).string(), (dir.path() / "BIG.DAT").string()}, long_run);
  EXPECT_EQ(cmp.exit_code, 0) << cmp.out;
}

TEST_F(Pack, HeadersKeepDosTimeAttributesAndNames) {
  fs::path file = dir.write("READONLY.TXT", "a read-only file");
  std::tm t{};
  t.tm_year = 1995 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 24;
  t.tm_hour = 13;
  t.tm_min = 45;
  t.tm_sec = 30;
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  ChildResult a = qxlha_in(dir.path(), {"a", "-0", "H.LZH", "READONLY.TXT"});
  ASSERT_EQ(a.exit_code, 0) << a.err;
  const std::string h = dir.read("H.LZH");
  ASSERT_GT(h.size(), 40u);
  const auto byte = [&h](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(h[i])); };
  EXPECT_EQ(h.substr(2, 5), "-lh0-");
  // DOS time 13:45:30 and date 1995-12-24, little-endian, then the attributes: read-only and
  // archive.
  EXPECT_EQ(byte(15) | byte(16) << 8, 13u << 11 | 45u << 5 | 15u);
  EXPECT_EQ(byte(17) | byte(18) << 8, 15u << 9 | 12u << 5 | 24u);
  EXPECT_EQ(byte(19), 0x21u);
  EXPECT_EQ(h.substr(21, 1 + 12), "\x0CREADONLY.TXT");
  EXPECT_EQ(h.back(), '\0');  // the end of the archive
  // lhasa shows the time the file had.
  fs::path out = dir.mkdir("out");
  ASSERT_EQ(run_child({kLhasa, "-xqw=" + out.string(), (dir.path() / "H.LZH").string()}).exit_code, 0);
  EXPECT_EQ(fs::last_write_time(only_file(out)), fs::last_write_time(file));
}

// A name a backup left in Shift-JIS bytes (日記.TXT) is stored as those bytes, and unpacks as
// the name it is.
TEST_F(Pack, AShiftJisHostNameIsStoredAsItsBytes) {
  dir.write("\x93\xFA\x8B\x4C.TXT", "diary");
  ChildResult a = qxlha_in(dir.path(), {"a", "-0", "S.LZH", "\x93\xFA\x8B\x4C.TXT"});
  ASSERT_EQ(a.exit_code, 0) << a.err;
  const std::string h = dir.read("S.LZH");
  ASSERT_GT(h.size(), 30u);
  EXPECT_EQ(h.substr(21, 1 + 8), "\x08\x93\xFA\x8B\x4C.TXT");
  fs::path out = dir.mkdir("out");
  ChildResult x = qxlha({"x", (dir.path() / "S.LZH").string(), out.string()});
  ASSERT_EQ(x.exit_code, 0) << x.err;
  EXPECT_EQ(names_in(out), std::vector<std::string>{"\xE6\x97\xA5\xE8\xA8\x98.TXT"});
}

// The DOS attributes go into every level's attribute byte (and level 2's 0x40 header too), and
// come back in qxlha's list and in lsar's (unar), which shows them as "A----R (0x21)".
TEST_F(Pack, AttributesAreKeptAtEveryLevel) {
  dir.write("RO.TXT", "read-only");
  ASSERT_EQ(chmod((dir.path() / "RO.TXT").c_str(), 0444), 0);
  dir.write(".hidden", "hidden");
  dir.write("N.TXT", "plain");
  const struct {
    const char* name;
    unsigned attributes;
    const char* letters;  // qxlha l
    const char* lsar;
  } files[] = {
      {"RO.TXT", 0x21, "A__R", "A----R (0x21)"},
      {".hidden", 0x02, "__H_", "----H- (0x02)"},
      {"N.TXT", 0x20, "A___", "A----- (0x20)"},
  };
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const std::string archive = "A" + std::to_string(level) + ".LZH";
    ChildResult a = qxlha_in(dir.path(), {"a", "-" + std::to_string(level), archive, "RO.TXT",
                                          ".hidden", "N.TXT"});
    ASSERT_EQ(a.exit_code, 0) << a.err;
    const std::string h = dir.read(archive);
    EXPECT_EQ(static_cast<unsigned char>(h[19]), 0x21u);  // the first member's attribute byte
    if (level == 2) {
      EXPECT_NE(h.find(std::string("\x40\x21\x00", 3)), std::string::npos);
    }
    ChildResult l = qxlha({"l", (dir.path() / archive).string()});
    ChildResult lsar = run_child({"/usr/bin/lsar", "-L", (dir.path() / archive).string()});
    ASSERT_EQ(lsar.exit_code, 0) << lsar.err;
    for (const auto& f : files) {
      EXPECT_NE(l.out.find(std::string(" ") + f.letters + " "), std::string::npos) << l.out;
      // lsar: the member's name line, then its fields; the attributes are one of them.
      const std::size_t entry = lsar.out.find(std::string("\n") + f.name + ": \n");
      ASSERT_NE(entry, std::string::npos) << lsar.out;
      const std::size_t field = lsar.out.find("DOS file attributes:", entry);
      ASSERT_NE(field, std::string::npos) << lsar.out;
      const std::size_t line_end = lsar.out.find('\n', field);
      EXPECT_TRUE(lsar.out.substr(field, line_end - field).ends_with(f.lsar))
          << lsar.out.substr(field, line_end - field);
    }
  }
}

// Sets a file's or directory's modification time to 1996-03-04 05:06:08, a time DOS keeps.
std::time_t set_old_time(const fs::path& path) {
  std::tm t{};
  t.tm_year = 1996 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 4;
  t.tm_hour = 5;
  t.tm_min = 6;
  t.tm_sec = 8;
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  return when;
}

// Each directory of a tree is a member of its own (-lhd-, no data, attribute 0x10, its date)
// before the members inside it, so that an empty one is kept and each comes back with its
// date: read as a directory by qxlha, lhasa and lsar at every level.
TEST_F(Pack, DirectoriesAreMembersBeforeWhatIsInsideThem) {
  dir.write("tree/d2/deep/g.txt", text_of(3000, 9));
  dir.write("tree/d2/f.txt", "f");
  dir.mkdir("tree/empty");
  const std::vector<std::string> dirs = {"tree", "tree/d2", "tree/d2/deep", "tree/empty"};
  std::time_t when = 0;
  for (const std::string& d : dirs) when = set_old_time(dir.path() / d);
  const std::vector<std::string> files = tree_of(dir.path() / "tree");
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const std::string archive = (dir.path() / ("D" + std::to_string(level) + ".LZH")).string();
    ChildResult a = qxlha_in(dir.path(), {"a", "-" + std::to_string(level), archive, "tree"});
    ASSERT_EQ(a.exit_code, 0) << a.err;
    EXPECT_EQ(a.out, "tree/\ntree/d2/\ntree/d2/deep/\ntree/d2/deep/g.txt\ntree/d2/f.txt\n"
                     "tree/empty/\n");
    // The form of the level: the path ending in "\" in the name (level 0), or the whole path in
    // the directory header, each part ending in 0xFF, and an empty name (levels 1 and 2).
    const std::string h = dir.read(fs::relative(archive, dir.path()).string());
    EXPECT_EQ(h.substr(2, 5), "-lhd-");
    EXPECT_EQ(static_cast<unsigned char>(h[19]), 0x10u);
    if (level == 0) {
      EXPECT_EQ(h.substr(21, 6), "\x05tree\\");
      EXPECT_NE(h.find("\x0Btree\\empty\\"), std::string::npos);
    } else {
      if (level == 1) {
        EXPECT_EQ(h[21], '\0');  // the name's length
      }
      EXPECT_NE(h.find("\x02tree\xFF" "empty\xFF"), std::string::npos);
    }
    EXPECT_EQ(run_child({kLhasa, "-t", archive}).exit_code, 0);

    ChildResult l = qxlha({"l", archive});
    ChildResult lsar = run_child({"/usr/bin/lsar", "-L", archive});
    ASSERT_EQ(lsar.exit_code, 0) << lsar.err;
    for (const std::string& d : dirs) {
      EXPECT_NE(l.out.find(" 1996-03-04 05:06 " + d + "/\n"), std::string::npos) << l.out;
      const std::size_t entry = lsar.out.find("\n" + d + "/: \n");
      ASSERT_NE(entry, std::string::npos) << lsar.out;
      const std::size_t next = lsar.out.find(": \n", entry + d.size() + 4);
      const std::string fields = lsar.out.substr(entry, next - entry);
      EXPECT_NE(fields.find("Is a directory:"), std::string::npos) << fields;
      EXPECT_NE(fields.find("-lhd-"), std::string::npos) << fields;
      EXPECT_NE(fields.find("(0x10)"), std::string::npos) << fields;
    }
    EXPECT_EQ(std::count(l.out.begin(), l.out.end(), '\n'), 7) << l.out;  // 6 and a heading

    fs::path ours = dir.mkdir("qxlha" + std::to_string(level));
    ChildResult x = qxlha({"x", archive, ours.string()});
    ASSERT_EQ(x.exit_code, 0) << x.err;
    EXPECT_EQ(tree_of(ours / "tree"), files);
    for (const std::string& d : dirs) {
      EXPECT_TRUE(fs::is_directory(ours / d)) << d;
      struct stat st {};
      ASSERT_EQ(stat((ours / d).c_str(), &st), 0) << d;
      EXPECT_EQ(st.st_mtime, when) << d;
    }
    EXPECT_TRUE(fs::is_empty(ours / "tree/empty"));
    fs::path theirs = dir.mkdir("lhasa" + std::to_string(level));
    ChildResult hx = run_child({kLhasa, "-xqw=" + theirs.string(), archive});
    ASSERT_EQ(hx.exit_code, 0) << hx.err;
    EXPECT_EQ(tree_of(theirs / "tree"), files);
    EXPECT_TRUE(fs::is_directory(theirs / "tree/empty"));
  }
}

// Adding to an archive adds directory members as it adds files; an empty directory alone
// makes an archive of its one member.
TEST_F(Pack, AddingStoresDirectoriesToo) {
  dir.mkdir("tree/empty");
  dir.write("tree/d2/f.txt", "f");
  for (const char* level : {"-0", "-1", "-2"}) {
    SCOPED_TRACE(level);
    const std::string archive = std::string("U") + level + ".LZH";
    ChildResult a = qxlha_in(dir.path(), {"a", "-u", level, archive, "tree/empty"});
    ASSERT_EQ(a.exit_code, 0) << a.err;
    EXPECT_EQ(a.out, "empty/\n");
    a = qxlha_in(dir.path(), {"a", "-u", level, archive, "tree/d2"});
    ASSERT_EQ(a.exit_code, 0) << a.err;
    EXPECT_EQ(a.out, "d2/\nd2/f.txt\n");
    ChildResult l = qxlha({"l", (dir.path() / archive).string()});
    EXPECT_NE(l.out.find("-lhd-  ____ "), std::string::npos) << l.out;
    EXPECT_NE(l.out.find(" empty/\n"), std::string::npos) << l.out;
    EXPECT_NE(l.out.find(" d2/\n"), std::string::npos) << l.out;
    fs::path out = dir.mkdir(std::string("out") + level);
    ASSERT_EQ(qxlha({"x", (dir.path() / archive).string(), out.string()}).exit_code, 0);
    EXPECT_EQ(names_in(out), (std::vector<std::string>{"d2", "empty"}));
    EXPECT_TRUE(fs::is_empty(out / "empty"));
    EXPECT_EQ(dir.read(fs::relative(out / "d2/f.txt", dir.path()).string()), "f");
  }
}

TEST_F(Pack, WhatCannotGoInIsReportedAndTheRestIsPacked) {
  dir.write("tree/GOOD.TXT", "good");
  dir.write("tree/emoji\xF0\x9F\x98\x80.txt", "no Shift-JIS form");
  dir.write("tree/back\\slash.txt", "would read as a separator");
  fs::create_symlink("/etc/passwd", dir.path() / "tree/LINK.TXT");
  ASSERT_EQ(mkfifo((dir.path() / "tree/FIFO").c_str(), 0600), 0);
  dir.write("tree/SUB/INNER.TXT", "inner");
  ChildResult a = qxlha_in(dir.path(), {"a", "A.LZH", "tree", "MISSING.TXT", "tree/../tree/GOOD.TXT"});
  EXPECT_EQ(a.exit_code, 1);
  // A file named is stored under its own name: the directories above it are not stored.
  EXPECT_EQ(a.out, "tree/\ntree/GOOD.TXT\ntree/SUB/\ntree/SUB/INNER.TXT\nGOOD.TXT\n");
  for (const char* named : {"emoji", "back", "LINK.TXT", "FIFO", "MISSING.TXT"}) {
    EXPECT_NE(a.err.find(named), std::string::npos) << named << "\n" << a.err;
  }
  EXPECT_EQ(std::count(a.err.begin(), a.err.end(), '\n'), 5) << a.err;
  ChildResult l = qxlha({"l", (dir.path() / "A.LZH").string()});
  EXPECT_EQ(std::count(l.out.begin(), l.out.end(), '\n'), 6) << l.out;
}

// A link named on the command line is left out as one inside a named directory is, with the
// same message: a link to a file, to a directory (with or without a final "/"); what they
// point to never goes in. Only links named: no archive.
TEST_F(Pack, ALinkNamedIsLeftOutWithAMessage) {
  dir.write("secret/ID_RSA", "private key");
  dir.write("tree/GOOD.TXT", "good");
  fs::create_symlink(dir.path() / "secret/ID_RSA", dir.path() / "tree/LINK.TXT");
  fs::create_directory_symlink(dir.path() / "secret", dir.path() / "tree/DOCS");
  const fs::path tree = dir.path() / "tree";
  ChildResult a = qxlha_in(tree, {"a", "A.LZH", "LINK.TXT", "DOCS", "DOCS/", "GOOD.TXT"});
  EXPECT_EQ(a.exit_code, 1);
  EXPECT_EQ(a.out, "GOOD.TXT\n");
  EXPECT_EQ(a.err,
            "qxlha: LINK.TXT: ﾘﾝｸは入れません\nqxlha: DOCS: ﾘﾝｸは入れません\nqxlha: DOCS/: ﾘﾝｸは入れません\n");
  ChildResult l = qxlha({"l", (tree / "A.LZH").string()});
  EXPECT_EQ(l.out.find("ID_RSA"), std::string::npos) << l.out;
  EXPECT_EQ(std::count(l.out.begin(), l.out.end(), '\n'), 2) << l.out;  // GOOD.TXT and a total

  ChildResult only = qxlha_in(tree, {"a", "B.LZH", "LINK.TXT", "DOCS"});
  EXPECT_EQ(only.exit_code, 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree / "B.LZH")));
  EXPECT_EQ(names_in(tree), (std::vector<std::string>{"A.LZH", "DOCS", "GOOD.TXT", "LINK.TXT"}));
}

TEST_F(Pack, AnArchiveIsReplacedOnlyWhenAskedAndNeverLeftHalfMade) {
  dir.write("A.TXT", "first");
  dir.write("OLD.LZH", "an older archive");
  ChildResult a = qxlha_in(dir.path(), {"a", "OLD.LZH", "A.TXT"});
  EXPECT_EQ(a.exit_code, 1);
  EXPECT_NE(a.err.find("OLD.LZH"), std::string::npos);
  EXPECT_EQ(dir.read("OLD.LZH"), "an older archive");

  a = qxlha_in(dir.path(), {"a", "-f", "OLD.LZH", "A.TXT", "."});
  EXPECT_EQ(a.exit_code, 0) << a.err;
  EXPECT_EQ(a.out, "A.TXT\nA.TXT\n");  // named, then found in "."; the archive itself is not
  EXPECT_EQ(run_child({kLhasa, "-t", (dir.path() / "OLD.LZH").string()}).exit_code, 0);

  // Nothing to pack, a directory that cannot be written, a link in the archive's place:
  // no archive, and no temporary file left.
  fs::path locked = dir.mkdir("locked");
  fs::create_symlink(dir.path() / "A.TXT", dir.path() / "LINKED.LZH");
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"a", "NEW.LZH", "MISSING.TXT"}, 1},
      {{"a", "LINKED.LZH", "A.TXT"}, 1},
      {{"a", "-f", "LINKED.LZH", "A.TXT"}, 1},
      {{"a", "-3", "NEW.LZH", "A.TXT"}, 2},
      {{"a", "NEW.LZH"}, 2},
      {{"a", "nodir/NEW.LZH", "A.TXT"}, 1},
  };
  for (const auto& c : cases) {
    ChildResult r = qxlha_in(dir.path(), c.args);
    EXPECT_EQ(r.exit_code, c.code) << c.args[1];
    EXPECT_FALSE(r.err.empty()) << c.args[1];
  }
  EXPECT_EQ(names_in(dir.path()),
            (std::vector<std::string>{"A.TXT", "LINKED.LZH", "OLD.LZH", "locked"}));
  EXPECT_EQ(dir.read("A.TXT"), "first");
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    EXPECT_EQ(qxlha_in(dir.path(), {"a", "locked/NEW.LZH", "A.TXT"}).exit_code, 1);
    EXPECT_TRUE(names_in(locked).empty());
  }
}

TEST_F(Pack, AddingGoesAfterTheMembersOfAnArchiveThatIsOne) {
  dir.write("A.TXT", text_of(3000, 7));
  dir.write("B.TXT", text_of(2000, 8));
  dir.write("C.TXT", "third");
  dir.write("NOT.LZH", "no archive at all");
  for (const char* level : {"-0", "-2"}) {
    const std::string archive = std::string("ADD") + level + ".LZH";
    // Missing: made; there: added to, one file after the other (as a key does it for each
    // marked file).
    for (const char* file : {"A.TXT", "B.TXT", "C.TXT"}) {
      ChildResult a = qxlha_in(dir.path(), {"a", "-u", level, archive, file});
      EXPECT_EQ(a.exit_code, 0) << a.err;
    }
    EXPECT_EQ(run_child({kLhasa, "-t", (dir.path() / archive).string()}).exit_code, 0);
    fs::path out = dir.mkdir(std::string("out") + level);
    EXPECT_EQ(qxlha({"x", (dir.path() / archive).string(), out.string()}).exit_code, 0);
    EXPECT_EQ(names_in(out), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
    EXPECT_EQ(dir.read(fs::relative(out / "B.TXT", dir.path()).string()), dir.read("B.TXT"));
  }
  // A file that is no archive is not added to, and stays as it was.
  ChildResult bad = qxlha_in(dir.path(), {"a", "-u", "NOT.LZH", "C.TXT"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("NOT.LZH"), std::string::npos);
  EXPECT_EQ(dir.read("NOT.LZH"), "no archive at all");
}

}  // namespace
}  // namespace qx::test
