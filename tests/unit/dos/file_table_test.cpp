// The table's open files: handles from 5, a closed handle's number given again, a handle of no
// file refused with 6, a full table refused with 4 (and the file it could not keep closed).
#include "dos/file_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/dos/dos_test_util.hpp"

namespace qx::test {
namespace {

// Drives the file table through the fixture's `dos`, on files that `dir` puts under A:. One test
// follows handle numbers through open, close and reuse; the other fills the table to its limit and
// empties it again.
class FileTableTest : public DosTest {};

TEST_F(FileTableTest, HandlesAreNumbersOfTheTablesOpenFilesAndComeBackWhenClosed) {
  dir.write("ONE.TXT", "one");
  dir.write("TWO.TXT", "two");
  int one = -1;
  int two = -1;
  ASSERT_EQ(dos.open("A:\\ONE.TXT", dos::ShareMode::compatible, one), dos::kOk);
  ASSERT_EQ(dos.open("A:\\TWO.TXT", dos::ShareMode::compatible, two), dos::kOk);
  EXPECT_EQ(one, dos::FileTable::kFirstHandle);
  EXPECT_EQ(two, dos::FileTable::kFirstHandle + 1);
  ASSERT_EQ(dos.close(one), dos::kOk);
  EXPECT_EQ(dos.close(one), dos::kInvalidHandle);
  char buffer[8];
  std::size_t n = 0;
  EXPECT_EQ(dos.read(one, buffer, sizeof buffer, n), dos::kInvalidHandle);
  EXPECT_EQ(dos.read(1000, buffer, sizeof buffer, n), dos::kInvalidHandle);
  EXPECT_EQ(dos.read(-1, buffer, sizeof buffer, n), dos::kInvalidHandle);
  int again = -1;
  // `two` still holds 6, so the new file gets 5 back, not 7; create draws on the same numbers as
  // open.
  ASSERT_EQ(dos.create("A:\\NEW.TXT", 0, again), dos::kOk);
  EXPECT_EQ(again, one);  // the free number
  // Reusing the neighbouring number must leave this handle on its own file.
  ASSERT_EQ(dos.read(two, buffer, sizeof buffer, n), dos::kOk);
  EXPECT_EQ(std::string(buffer, n), "two");
  EXPECT_EQ(dos.close(again), dos::kOk);
  EXPECT_EQ(dos.close(two), dos::kOk);
}

TEST_F(FileTableTest, AFullTableRefusesTheNextFileAndClosesIt) {
  dir.write("ONE.TXT", "one");
  std::vector<int> handles;
  dos::Status status = dos::kOk;
  // With `<=` the body runs once more when kMaxFiles handles are held, and that open must fail. A
  // table without a limit would end the loop at kMaxFiles + 1 handles with kOk, failing both
  // checks below.
  while (handles.size() <= dos::FileTable::kMaxFiles) {
    int h = -1;
    status = dos.open("A:\\ONE.TXT", dos::ShareMode::compatible, h);
    if (!status.ok()) break;
    handles.push_back(h);
  }
  EXPECT_EQ(status, dos::kTooManyOpenFiles);
  EXPECT_EQ(handles.size(), dos::FileTable::kMaxFiles);
  for (int h : handles) EXPECT_EQ(dos.close(h), dos::kOk);
  int h = -1;
  EXPECT_EQ(dos.open("A:\\ONE.TXT", dos::ShareMode::compatible, h), dos::kOk);
  EXPECT_EQ(dos.close(h), dos::kOk);
}

}  // namespace
}  // namespace qx::test
