// A directory table's names, kinds and lookups, over many blocks of names and after a rebuild.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos/name_table.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx::test {
namespace {

using dos::host::NameTable;

// Names of every sort, long enough that the table needs several blocks of them, given in an
// order that is not byte order.
std::vector<std::string> mixed_names(int count) {
  std::vector<std::string> out;
  for (int i = count - 1; i >= 0; --i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0: out.push_back("F" + n + ".TXT"); break;                          // its own name
      case 1: out.push_back("f" + n + ".txt"); break;                          // upper-cased
      case 2: out.push_back("long name " + n + std::string(200, 'x')); break;  // an alias
      case 3: out.push_back("\xE3\x83\xA1" + n.substr(0, 4) + ".t"); break;   // Shift-JIS
      default: out.push_back("F" + n + ".txt"); break;  // as the F... above: one of two aliased
    }
  }
  return out;
}

TEST(NameTableBlocks, EveryEntryIsFoundByBothNamesAndKeepsItsKind) {
  cp932::IconvConverter conv;
  const std::vector<std::string> hosts = mixed_names(2000);  // about 90 KiB of names
  NameTable table;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    ASSERT_TRUE(table.add(hosts[i], i % 2 == 0 ? DT_REG : DT_DIR));
  }
  table.assign(nullptr, conv);
  ASSERT_EQ(table.size(), hosts.size());
  std::vector<std::string> dos_names;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(table.host(i - 1), table.host(i));  // byte order
    }
    EXPECT_EQ(table.host(i).data()[table.host(i).size()], '\0');
    const std::string dos = table.dos(i);
    ASSERT_FALSE(dos.empty()) << table.host(i);
    EXPECT_EQ(table.find_dos(dos), static_cast<long>(i)) << dos;
    EXPECT_EQ(table.find_host(table.host(i)), static_cast<long>(i));
    dos_names.push_back(dos);
  }
  // The kinds travel with their names.
  for (std::size_t k = 0; k < hosts.size(); ++k) {
    const long i = table.find_host(hosts[k]);
    ASSERT_GE(i, 0);
    EXPECT_EQ(table.type(static_cast<std::size_t>(i)), k % 2 == 0 ? DT_REG : DT_DIR) << hosts[k];
  }
  std::sort(dos_names.begin(), dos_names.end());
  EXPECT_EQ(std::adjacent_find(dos_names.begin(), dos_names.end()), dos_names.end());
  // Upper-cased names come from their host names; lookups want the exact upper-case name.
  const long lower = table.find_host("f1.txt");
  ASSERT_GE(lower, 0);
  EXPECT_EQ(table.dos(static_cast<std::size_t>(lower)), "F1.TXT");
  EXPECT_EQ(table.find_dos("f1.txt"), -1);
  EXPECT_EQ(table.find_dos("F1.TX"), -1);
  EXPECT_EQ(table.find_dos("F1.TXTX"), -1);
  EXPECT_EQ(table.find_host("f1.tx"), -1);
}

TEST(NameTableBlocks, ARebuiltTableKeepsEveryNameItGave) {
  cp932::IconvConverter conv;
  std::vector<std::string> hosts = mixed_names(600);
  const NameTable first = dos::host::assign_dos_names(hosts, {}, conv);
  // Names that would take the upper-cased and aliased ones on a fresh read.
  for (int i = 1; i < 600; i += 5) hosts.push_back("F" + std::to_string(i) + ".TXT");
  hosts.push_back("A");
  NameTable second;
  for (const std::string& h : hosts) ASSERT_TRUE(second.add(h, DT_REG));
  second.assign(&first, conv);
  for (std::size_t i = 0; i < first.size(); ++i) {
    const long j = second.find_host(first.host(i));
    ASSERT_GE(j, 0);
    EXPECT_EQ(second.dos(static_cast<std::size_t>(j)), first.dos(i)) << first.host(i);
  }
  EXPECT_EQ(second.dos(static_cast<std::size_t>(second.find_host("A"))), "A");
  EXPECT_NE(second.dos(static_cast<std::size_t>(second.find_host("F1.TXT"))), "F1.TXT");
  const NameTable fresh = dos::host::assign_dos_names(hosts, {}, conv);
  EXPECT_EQ(fresh.dos(static_cast<std::size_t>(fresh.find_host("F1.TXT"))), "F1.TXT");
}

TEST(NameTableBlocks, NamesAreInByteOrderWhereTheyShareTheirFirstBytes) {
  cp932::IconvConverter conv;
  std::vector<std::string> hosts = {"abcdefgh",  "abcdefg",         "abcdefghi", "abcdefgh\xff",
                                    "\xff",      "a",               "ab\x01",    "ab",
                                    "abcdefgha", "abcdefghabcdefgh", "\x80" "a",     "abcdefgh\x01"};
  NameTable table;
  for (const std::string& h : hosts) ASSERT_TRUE(table.add(h, DT_REG));
  table.assign(nullptr, conv);
  std::sort(hosts.begin(), hosts.end());
  ASSERT_EQ(table.size(), hosts.size());
  for (std::size_t i = 0; i < hosts.size(); ++i) EXPECT_EQ(table.host(i), hosts[i]) << i;
}

}  // namespace
}  // namespace qx::test
