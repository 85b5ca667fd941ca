// The DOS services that copies are built on: a unique new file, the copy between handles, the
// place of a copy under the original's real name, and the commits.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <iterator>

#include "dos/host/copy_temps.hpp"
#include "dos_test_util.hpp"
#include "support/child_process.hpp"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

class CopyServicesTest : public DosTest {
 protected:
  CopyServicesTest() {
    dir.write("long_file_name.txt", "long");
    dir.write("readme.txt", "readme");
    dir.mkdir("SAVE");
    rebuild();
  }
  // The drives again, on a file system as if it made no files without a name.
  void without_unnamed_files() {
    dos::HostEnvironment env = environment();
    env.unnamed_files = false;
    dos = dos::host_dos(env);
  }
  std::string place_of(const char* original, const char* target_dir, bool& exists) {
    std::string place;
    EXPECT_EQ(dos.copy_place(original, target_dir, place, exists), dos::kOk) << original;
    return place;
  }
  // A copy of `original` made through the handles into `target_dir` and put in its place.
  void copy_into(const char* original, const char* target_dir) {
    int in = -1;
    int out = -1;
    std::string temp;
    ASSERT_EQ(dos.open(original, dos::ShareMode::deny_write, in), dos::kOk);
    ASSERT_EQ(dos.create_unique(target_dir, dos::kNewFileBits, out, temp), dos::kOk);
    std::uint64_t count = 0;
    ASSERT_EQ(dos.copy_data(in, out, 1 << 20, count), dos::kOk);
    ASSERT_EQ(dos.commit(out), dos::kOk);
    ASSERT_EQ(dos.close(in), dos::kOk);
    ASSERT_EQ(dos.close(out), dos::kOk);
    ASSERT_EQ(dos.place_copy(temp.c_str(), original), dos::kOk);
    ASSERT_EQ(dos.commit_dir(target_dir), dos::kOk);
  }
};

TEST_F(CopyServicesTest, CreateUniqueMakesANewFileEachTime) {
  int first = -1;
  int second = -1;
  std::string a;
  std::string b;
  ASSERT_EQ(dos.create_unique("A:\\SAVE\\", dos::kNewFileBits, first, a), dos::kOk);
  ASSERT_EQ(dos.create_unique("A:\\SAVE\\", dos::kNewFileBits, second, b), dos::kOk);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind("A:\\SAVE\\", 0), 0u) << a;
  std::uint8_t attr = 0;
  EXPECT_EQ(dos.get_attributes(a.c_str(), attr), dos::kOk);
  EXPECT_EQ(dos.close(first), dos::kOk);
  EXPECT_EQ(dos.close(second), dos::kOk);
  EXPECT_NE(dos.create_unique("A:\\NOWHERE\\", dos::kNewFileBits, first, a), dos::kOk);
}

TEST_F(CopyServicesTest, CopyDataCopiesUpToTheEndOfTheSource) {
  dir.write("BIG.BIN", std::string(3 << 20, 'x') + "end");
  int in = -1;
  int out = -1;
  std::string temp;
  ASSERT_EQ(dos.open("A:\\BIG.BIN", dos::ShareMode::compatible, in), dos::kOk);
  ASSERT_EQ(dos.create_unique("A:\\SAVE\\", dos::kNewFileBits, out, temp), dos::kOk);
  std::uint64_t count = 0;
  ASSERT_EQ(dos.copy_data(in, out, 1 << 20, count), dos::kOk);
  EXPECT_EQ(count, 1u << 20);
  ASSERT_EQ(dos.copy_data(in, out, 8 << 20, count), dos::kOk);
  EXPECT_EQ(count, (2u << 20) + 3);
  // The plain block copy says the same.
  std::uint32_t at = 0;
  ASSERT_EQ(dos.seek(in, 0, dos::SeekOrigin::start, at), dos::kOk);
  ASSERT_EQ(dos.seek(out, 0, dos::SeekOrigin::start, at), dos::kOk);
  ASSERT_EQ(dos.Dos::copy_data(in, out, 8 << 20, count), dos::kOk);
  EXPECT_EQ(count, (3u << 20) + 3);
  EXPECT_EQ(dos.close(in), dos::kOk);
  EXPECT_EQ(dos.close(out), dos::kOk);
  EXPECT_EQ(read_all(temp.c_str()), std::string(3 << 20, 'x') + "end");
}

TEST_F(CopyServicesTest, ACopyTakesTheOriginalsRealName) {
  bool exists = true;
  EXPECT_EQ(place_of("A:\\LO0354~1.TXT", "A:\\SAVE\\", exists), "A:\\SAVE\\LO0354~1.TXT");
  EXPECT_FALSE(exists);
  copy_into("A:\\LO0354~1.TXT", "A:\\SAVE\\");
  copy_into("A:\\README.TXT", "A:\\SAVE\\");
  EXPECT_EQ(dir.read("SAVE/long_file_name.txt"), "long");
  EXPECT_EQ(dir.read("SAVE/readme.txt"), "readme");
  EXPECT_EQ(place_of("A:\\LO0354~1.TXT", "A:\\SAVE\\", exists), "A:\\SAVE\\LO0354~1.TXT");
  EXPECT_TRUE(exists);
  // Again: the copy replaces the file of that real name, and nothing else is left.
  dir.write("long_file_name.txt", "newer");
  copy_into("A:\\LO0354~1.TXT", "A:\\SAVE\\");
  EXPECT_EQ(dir.read("SAVE/long_file_name.txt"), "newer");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "SAVE"), {}), 2);
}

TEST_F(CopyServicesTest, AnAliasNamesOnlyItsOwnRealNameAsAPlace) {
  // LO0354~1.TXT in SAVE is another long name (its hash is the same): a copy of
  // long_file_name.txt does not replace it.
  dir.write("SAVE/long_file_567109.txt", "other");
  rebuild();
  bool exists = true;
  place_of("A:\\LO0354~1.TXT", "A:\\SAVE\\", exists);
  EXPECT_FALSE(exists);
  copy_into("A:\\LO0354~1.TXT", "A:\\SAVE\\");
  EXPECT_EQ(dir.read("SAVE/long_file_567109.txt"), "other");
  EXPECT_EQ(dir.read("SAVE/long_file_name.txt"), "long");
  // An 8.3 name that is its real name finds the entry of that name, whatever its case.
  dir.write("SAVE/README.TXT", "old");
  rebuild();
  EXPECT_EQ(place_of("A:\\README.TXT", "A:\\SAVE\\", exists), "A:\\SAVE\\README.TXT");
  EXPECT_TRUE(exists);
}

TEST_F(CopyServicesTest, PlaceCopyNeverReplacesADirectory) {
  dir.mkdir("SAVE/readme.txt");
  rebuild();
  int out = -1;
  std::string temp;
  ASSERT_EQ(dos.create_unique("A:\\SAVE\\", dos::kNewFileBits, out, temp), dos::kOk);
  ASSERT_EQ(dos.close(out), dos::kOk);
  EXPECT_EQ(dos.place_copy(temp.c_str(), "A:\\README.TXT"), dos::kAccessDenied);
  EXPECT_TRUE(fs::is_directory(dir.path() / "SAVE/readme.txt"));
}

TEST_F(CopyServicesTest, AFileMovedUnderItsOwnNameKeepsItsRealName) {
  EXPECT_EQ(dos.rename("A:\\LO0354~1.TXT", "A:\\SAVE\\LO0354~1.TXT"), dos::kOk);
  EXPECT_EQ(dir.read("SAVE/long_file_name.txt"), "long");
  // A new name is the name given.
  EXPECT_EQ(dos.rename("A:\\README.TXT", "A:\\SAVE\\OTHER.TXT"), dos::kOk);
  EXPECT_EQ(dir.read("SAVE/OTHER.TXT"), "readme");
}

}  // namespace
}  // namespace qx::test

namespace qx::test {
namespace {

TEST_F(CopyServicesTest, ACopyCutShortLeavesNothingInTheTargetDirectory) {
  // Killed outright half-way, as by SIGKILL, whether the copy is open or closed but not yet
  // placed: the file never had a name.
  for (bool closed : {false, true}) {
    const int end = in_child([this, closed] {
      int out = -1;
      std::string temp;
      if (dos.create_unique("A:\\SAVE\\", dos::kNewFileBits, out, temp) != dos::kOk) return 1;
      std::size_t n = 0;
      const std::string half(1 << 20, 'h');
      if (dos.write(out, half.data(), half.size(), n) != dos::kOk) return 2;
      if (!fs::is_empty(dir.path() / "SAVE")) return 3;  // unnamed while it is written
      if (closed && dos.close(out) != dos::kOk) return 4;
      raise(SIGKILL);
      return 5;
    });
    EXPECT_EQ(end, -SIGKILL) << closed;
    EXPECT_TRUE(fs::is_empty(dir.path() / "SAVE")) << closed;
  }
  // Put in its place, it is there whole, under its name alone; removed unplaced, it is gone.
  copy_into("A:\\README.TXT", "A:\\SAVE\\");
  EXPECT_EQ(dir.read("SAVE/readme.txt"), "readme");
  int out = -1;
  std::string temp;
  ASSERT_EQ(dos.create_unique("A:\\SAVE\\", dos::kNewFileBits, out, temp), dos::kOk);
  ASSERT_EQ(dos.close(out), dos::kOk);
  ASSERT_EQ(dos.remove_file(temp.c_str()), dos::kOk);
  EXPECT_EQ(fs::directory_iterator(dir.path() / "SAVE")->path().filename(), "readme.txt");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "SAVE"), {}), 1);
}

// The copy's temporary files of SAVE (the names create_unique gives).
std::vector<std::string> temps_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (dos::host::copy_temp_name(name.c_str())) names.push_back(name);
  }
  return names;
}

// A copy begun where files cannot be made without a name, written half-way; `count` of them.
int begin_named_copies(dos::Dos& dos, int count) {
  const std::string half(1 << 16, 'h');
  for (int i = 0; i < count; ++i) {
    int out = -1;
    std::string temp;
    if (dos.create_unique("A:\\SAVE\\", dos::kNewFileBits, out, temp) != dos::kOk) return 1;
    std::size_t n = 0;
    if (dos.write(out, half.data(), half.size(), n) != dos::kOk) return 2;
  }
  return 0;
}

void end_by_signal(int) { dos::host::remove_copy_temps_now(); }

TEST_F(CopyServicesTest, ANamedCopyCutShortBySignalIsRemoved) {
  // As qx's end hook does: the signal's handler removes the recorded temporary files.
  const int end = in_child([this] {
    struct sigaction action {};
    action.sa_handler = end_by_signal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    without_unnamed_files();
    if (int e = begin_named_copies(dos, 2); e != 0) return e;
    if (temps_in(dir.path() / "SAVE").size() != 2) return 3;  // named while written
    raise(SIGTERM);
    raise(SIGTERM);
    return 4;
  });
  EXPECT_EQ(end, -SIGTERM);
  EXPECT_TRUE(fs::is_empty(dir.path() / "SAVE"));
}

TEST_F(CopyServicesTest, ANamedCopyLeftBySigkillIsSweptAtTheNextStart) {
  dir.mkdir("TMP");
  fs::permissions(dir.path() / "TMP", fs::perms::owner_all);
  dir.write("SAVE/KEEP.TXT", "keep");
  const int end = in_child([this] {
    without_unnamed_files();
    (void)dos.process().remove_leftovers("A:\\TMP\\");
    if (int e = begin_named_copies(dos, 3); e != 0) return e;
    raise(SIGKILL);
    return 4;
  });
  ASSERT_EQ(end, -SIGKILL);
  std::vector<std::string> left = temps_in(dir.path() / "SAVE");
  ASSERT_EQ(left.size(), 3u);
  std::sort(left.begin(), left.end());
  const fs::path save = dir.path() / "SAVE";
  // The first stays as it was left; the second became a user's file of another name and its
  // name a link to it; the third another user's file (when there are other users).
  fs::rename(save / left[1], save / "MOVED.TXT");
  fs::create_symlink("MOVED.TXT", save / left[1]);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(lchown((save / left[2]).c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(dos.process().remove_leftovers("A:\\TMP\\"), dos::kOk);
  EXPECT_FALSE(fs::exists(fs::symlink_status(save / left[0])));
  EXPECT_TRUE(fs::is_symlink(save / left[1]));
  EXPECT_EQ(fs::file_size(save / "MOVED.TXT"), 1u << 16);
  EXPECT_EQ(fs::exists(save / left[2]), root);
  EXPECT_EQ(dir.read("SAVE/KEEP.TXT"), "keep");
  EXPECT_TRUE(fs::is_empty(dir.path() / "TMP"));  // the journal is gone too
}

TEST_F(CopyServicesTest, ACopyOverAFileLeavesNothingInTmpAtANormalEnd) {
  // Replacing, the copy has its temporary name for a moment: the journal lists it, and goes
  // at the end once the copy is in its place.
  dir.mkdir("TMP");
  fs::permissions(dir.path() / "TMP", fs::perms::owner_all);
  ASSERT_EQ(dos.process().remove_leftovers("A:\\TMP\\"), dos::kOk);
  copy_into("A:\\README.TXT", "A:\\SAVE\\");
  dir.write("SAVE/readme.txt", "old");
  copy_into("A:\\README.TXT", "A:\\SAVE\\");
  EXPECT_EQ(dir.read("SAVE/readme.txt"), "readme");
  EXPECT_TRUE(temps_in(dir.path() / "SAVE").empty());
  EXPECT_FALSE(fs::is_empty(dir.path() / "TMP"));
  dos::host::close_copy_journal();
  EXPECT_TRUE(fs::is_empty(dir.path() / "TMP"));
}

TEST_F(CopyServicesTest, OnlyAFileTheUserCouldWriteIsReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs another user's files";
  // A directory everyone may write, as a shared one: its files are not everyone's.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec);
  fs::permissions(dir.path() / "SAVE", fs::perms::all);
  struct Case {
    const char* name;
    uid_t owner;
    mode_t mode;
    bool replaced;
  };
  const Case cases[] = {
      {"ROOT.TXT", 0, 0644, false},   // someone else's, not writable by the user
      {"OPEN.TXT", 0, 0666, true},    // someone else's that the user may write
      {"MINE.TXT", 65534, 0444, true},  // the user's own, read-only
  };
  for (const Case& c : cases) {
    dir.write(std::string("SAVE/") + c.name, "old");
    ASSERT_EQ(chown(host(std::string("SAVE/") + c.name).c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(chmod(host(std::string("SAVE/") + c.name).c_str(), c.mode), 0);
  }
  const dos::HostEnvironment env = environment();
  for (const Case& c : cases) {
    const int result = in_child([&env, &c]() -> int {
      if (setgid(65534) != 0 || setuid(65534) != 0) return 100;
      dos::Dos user = dos::host_dos(env);
      int out = -1;
      std::string temp;
      if (user.create_unique("A:\\SAVE\\", dos::kNewFileBits, out, temp) != dos::kOk) return 101;
      std::size_t n = 0;
      if (user.write(out, "new", 3, n) != dos::kOk || user.close(out) != dos::kOk) return 102;
      const std::string target = std::string("A:\\SAVE\\") + c.name;  // as copied there
      const dos::Status placed = user.replace_file(temp.c_str(), target.c_str());
      if (!placed.ok()) (void)user.remove_file(temp.c_str());
      return placed.code();
    });
    EXPECT_EQ(result, (c.replaced ? dos::kOk : dos::kAccessDenied).code()) << c.name;
    EXPECT_EQ(dir.read(std::string("SAVE/") + c.name), c.replaced ? "new" : "old") << c.name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "SAVE"), {}), 3);
}

}  // namespace
}  // namespace qx::test
