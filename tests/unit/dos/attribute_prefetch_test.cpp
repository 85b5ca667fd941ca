// A first listing of a large directory reads the attributes ahead on worker threads: what it
// finds must be what an entry-by-entry listing finds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "dos/host/attribute_prefetch.hpp"
#include "dos_test_util.hpp"

namespace qx::test {
namespace {

using dos::kArchive;
using dos::kDirectory;
using dos::kHidden;
using dos::kReadOnly;
using dos::kSystem;

std::map<std::string, std::uint8_t> listing(dos::Dos& dos, const char* pattern) {
  std::map<std::string, std::uint8_t> out;
  dos::FindRecord r;
  for (dos::Status e = dos.find_first(pattern, 0xFF, r); e == dos::kOk; e = dos.find_next(r)) {
    out[r.name] = r.attr;
  }
  return out;
}

TEST_F(DosTest, PrefetchedAttributesAreTheEntriesOwn) {
  const std::size_t count = dos::host::kPrefetchFromEntries + 100;
  dir.mkdir("BIG");
  for (std::size_t i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "BIG/F%05zu.TXT", i);
    dir.write(name, "x");
  }
  dir.write("BIG/.hidden", "");
  dir.mkdir("BIG/SUB");
  ASSERT_EQ(symlink("SUB", host("BIG/LINK").c_str()), 0);
  chmod(host("BIG/F00007.TXT").c_str(), 0444);
  ASSERT_EQ(dos.set_attributes("A:\\BIG\\F00003.TXT", kHidden | kSystem), dos::kOk);
  ASSERT_EQ(dos.set_attributes("A:\\BIG\\F04000.TXT", kHidden), dos::kOk);

  rebuild();  // a fresh layer: its first listing reads every attribute
  std::map<std::string, std::uint8_t> found = listing(dos, "A:\\BIG\\*.*");
  ASSERT_EQ(found.size(), count + 5);  // the files, ".", "..", .hidden, SUB and LINK
  EXPECT_EQ(found["F00003.TXT"], kHidden | kSystem);
  EXPECT_EQ(found["F04000.TXT"], kHidden);
  EXPECT_EQ(found["F00007.TXT"], kArchive | kReadOnly);
  EXPECT_EQ(found["F00008.TXT"], kArchive);
  EXPECT_EQ(found["HI4C4D~1"], kHidden);
  EXPECT_EQ(found["SUB"], kDirectory);
  EXPECT_EQ(found["LINK"], kDirectory);  // a link shows as what it points to

  // What was read ahead is each entry's own: sizes and dates too, and through a pattern that
  // takes part of the entries.
  dos::FindRecord r;
  ASSERT_EQ(dos.find_first("A:\\BIG\\F04*.TXT", 0xFF, r), dos::kOk);
  std::size_t taken = 0;
  do {
    ++taken;
    EXPECT_EQ(r.size, 1u) << r.name;
  } while (dos.find_next(r) == dos::kOk);
  EXPECT_EQ(taken, count - 4000);  // F04000 ... F04195
  dir.write("BIG/F04050.TXT", "longer");
  rebuild();
  ASSERT_EQ(dos.find_first("A:\\BIG\\F0405*.TXT", 0xFF, r), dos::kOk);
  EXPECT_STREQ(r.name, "F04050.TXT");
  EXPECT_EQ(r.size, 6u);

  // A file changed after the listing gets its attributes read again.
  ASSERT_EQ(dos.set_attributes("A:\\BIG\\F00008.TXT", kHidden), dos::kOk);
  EXPECT_EQ(listing(dos, "A:\\BIG\\*.*")["F00008.TXT"], kHidden);
}

}  // namespace
}  // namespace qx::test
