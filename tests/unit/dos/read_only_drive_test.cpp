// A kind of drive that is only read writes only how its entries are found and read: the base
// answers every write, and the table's rules stay the table's. The kind below is the smallest
// such drive: a root that holds one file.
#include "dos/read_only_drive.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "dos/dos.hpp"

namespace qx::dos {
namespace {

// Puts a drive that lives in memory into a Dos table and makes every call through that table.
// Opening the file leads to OneFileDrive::open, which makes a OneFile with a read position of its
// own, and reads then copy from kText. Neither class overrides a write, so each kWriteProtected
// has to come from their bases or from the table. The test works on the open handle first, then on
// paths, and last on an entry that a search found.
constexpr int kLetter = 17;  // R:
// The size in a search, the file's length and the bytes read all come from this one string, so
// they agree if the text is changed.
const std::string kText = "read me";

class OneFileDrive final : public ReadOnlyDrive {
 public:
  bool usable(int) override { return true; }
  Status enter(int) override { return kOk; }
  Status get_current_dir(int, bool, std::string& out) override {
    out = "R:\\";
    return kOk;
  }
  Status change_dir(const char* path, bool) override {
    return is_root(path) ? kOk : kPathNotFound;
  }
  Status disk_free(const char*, DiskFree& out) override {
    out = DiskFree{};
    return kOk;
  }
  Status same_file(const char* a, const char* b, bool& same) override {
    same = std::strcmp(a, b) == 0;
    return kOk;
  }
  // The pattern is not looked at: a search finds the one file, and find_next then ends it, so a
  // loop over the entries runs once.
  Status find_first(const char*, std::uint8_t, FindRecord& record) override {
    std::strcpy(record.name, "README.TXT");
    record.attr = kReadOnly;
    record.size = static_cast<std::uint32_t>(kText.size());
    return kOk;
  }
  Status find_next(FindRecord&) override { return kNoMoreFiles; }
  Status copy_name(const char*, CopyName& name) override {
    name = CopyName{"README.TXT", "", true};
    return kOk;
  }
  Status get_attributes(const char* path, std::uint8_t& attr) override {
    // Only the two exact spellings exist here; the comparison minds case, so a path has to arrive
    // as R:\README.TXT in capitals.
    if (!is_root(path) && !is_file(path)) return kFileNotFound;
    attr = is_root(path) ? kDirectory : kReadOnly;
    return kOk;
  }
  Status open(const char* path, ShareMode, std::unique_ptr<File>& file) override;

 private:
  static bool is_root(const char* path) { return std::strcmp(path, "R:\\") == 0; }
  static bool is_file(const char* path) { return std::strcmp(path, "R:\\README.TXT") == 0; }
};

class OneFile final : public ReadOnlyFile {
 public:
  Status read(void* buffer, std::size_t size, std::size_t& count) override {
    // A read past what is left is cut short and is still kOk: the 16 bytes asked for in the test
    // give 7, and a further read would give 0, which is the end of the file.
    count = std::min(size, kText.size() - at_);
    std::memcpy(buffer, kText.data() + at_, count);
    at_ += count;
    return kOk;
  }
  Status seek(std::int64_t offset, SeekOrigin, std::uint32_t& position) override {
    at_ = static_cast<std::size_t>(offset);
    position = static_cast<std::uint32_t>(at_);
    return kOk;
  }
  Status close() override { return kOk; }
  Status length(std::uint32_t& length) override {
    length = static_cast<std::uint32_t>(kText.size());
    return kOk;
  }
  Status get_time(std::uint16_t& date, std::uint16_t& time) override {
    // The day is in the low five bits and the month in the four above them: 1 << 5 | 1 is 0x21,
    // with year 0 for 1980.
    date = 0x21;  // 1980-01-01
    time = 0;
    return kOk;
  }

 private:
  std::size_t at_ = 0;
};

// Defined after OneFile because make_unique needs the complete class.
Status OneFileDrive::open(const char* path, ShareMode, std::unique_ptr<File>& file) {
  if (!is_file(path)) return kFileNotFound;
  file = std::make_unique<OneFile>();
  return kOk;
}

TEST(ReadOnlyDrive, ReadsWhatItsKindReadsAndRefusesEveryWriteWithWriteProtected) {
  Dos table;
  table.add_drive(std::make_unique<OneFileDrive>(), {kLetter});
  table.start_on(kLetter, true);

  int handle = 0;
  ASSERT_EQ(table.open("R:\\README.TXT", ShareMode::compatible, handle), kOk);
  char buffer[16] = {};
  std::size_t count = 0;
  EXPECT_EQ(table.read(handle, buffer, sizeof buffer, count), kOk);
  EXPECT_EQ(std::string(buffer, count), kText);
  EXPECT_EQ(table.write(handle, "x", 1, count), kWriteProtected);
  // The read left 7 in count, so the 0 shows that a refused write reports its own count.
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(table.set_file_time(handle, 0x21, 0), kWriteProtected);
  EXPECT_EQ(table.commit(handle), kOk);  // nothing waits to be written
  EXPECT_EQ(table.close(handle), kOk);

  std::string path;
  EXPECT_EQ(table.make_dir("R:\\NEW"), kWriteProtected);
  EXPECT_EQ(table.remove_dir("R:\\OLD"), kWriteProtected);
  EXPECT_EQ(table.rename("R:\\README.TXT", "R:\\OTHER.TXT"), kWriteProtected);
  EXPECT_EQ(table.remove_file("R:\\README.TXT"), kWriteProtected);
  EXPECT_EQ(table.replace_file("R:\\README.TXT", "R:\\OTHER.TXT"), kWriteProtected);
  EXPECT_EQ(table.set_attributes("R:\\README.TXT", 0), kWriteProtected);
  EXPECT_EQ(table.create("R:\\NEW.TXT", 0, handle), kWriteProtected);
  EXPECT_EQ(table.create_new("R:\\NEW.TXT", 0, handle), kWriteProtected);
  EXPECT_EQ(table.create_unique("R:\\", kNewFileBits, handle, path), kWriteProtected);
  EXPECT_EQ(path, "");
  // Starts as true so that the check below proves the refused call set it to false.
  bool exists = true;
  EXPECT_EQ(table.copy_place("R:\\README.TXT", "R:\\", path, exists), kWriteProtected);
  EXPECT_FALSE(exists);
  EXPECT_EQ(table.place_copy("R:\\README.TXT", "R:\\README.TXT"), kWriteProtected);

  FindRecord record;
  ASSERT_EQ(table.find_first("R:\\*.*", 0, record), kOk);
  EXPECT_STREQ(record.name, "README.TXT");
  EXPECT_EQ(table.remove_found(record), kWriteProtected);
  // The table's own rules come first: another drive is 17, a taken name 5.
  EXPECT_EQ(table.rename("R:\\README.TXT", "S:\\X.TXT"), kNotSameDevice);
  // The target is the file itself, so its name is taken, and that answer comes before the drive's
  // kWriteProtected.
  EXPECT_EQ(table.rename("R:\\README.TXT", "R:\\README.TXT"), kAccessDenied);
}

}  // namespace
}  // namespace qx::dos
