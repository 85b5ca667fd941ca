// qx --partitions IMAGE: the listing on standard output without a terminal (stdin from
// /dev/null, no TERM), exit code 0; an image that cannot be opened is named on standard error
// with exit code 1, a missing image path gives 2.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

// A raw PC-9801 disk (8 heads, 17 sectors of 512 bytes): the IPL and a table of a FreeBSD
// partition and a DOS partition that reaches past the disk's end.
std::string write_disk(test::TempDir& dir) {
  std::vector<char> disk(4 * 512 * 17 * 8, 0);
  std::memcpy(disk.data() + 4, "IPL1", 4);
  const unsigned char entries[2][16] = {
      {0x94, 0xC4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0},
      {0xA0, 0xA1, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 9, 0},
  };
  for (int i = 0; i < 2; ++i) {
    std::memcpy(disk.data() + 512 + 32 * i, entries[i], 16);
    std::memcpy(disk.data() + 512 + 32 * i + 16, i == 0 ? "BSD\x1b[2J        " : "DOS             ",
                16);
  }
  std::string path = (dir.path() / "disk.hdd").string();
  std::ofstream(path, std::ios::binary).write(disk.data(), static_cast<std::streamsize>(disk.size()));
  return path;
}

TEST(PartitionsOption, ListsTheTableWithoutATerminal) {
  test::TempDir dir;
  const std::string disk = write_disk(dir);
  test::ChildResult r = test::run_child({QX_BIN_DIR "/qx", "--partitions", disk});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "container: raw, 278528 bytes of disk\n"
            "PC-9801 partition table (512-byte sectors, 8 heads, 17 sectors per track)\n"
            " no  type                        start       size  usable                         name\n"
            "  1  FreeBSD                     69632  136.0 KiB  no (no FAT volume)             BSD?[2J\n"
            "  2  MS-DOS                     208896  476.0 KiB  no (past the image's end)      DOS\n");
  EXPECT_EQ(r.err, "");

  r = test::run_child({QX_BIN_DIR "/qx", "--partitions", (dir.path() / "none").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot open the image file"), std::string::npos) << r.err;
  r = test::run_child({QX_BIN_DIR "/qx", "--partitions"});
  EXPECT_EQ(r.exit_code, 2);
}

}  // namespace
}  // namespace qx::e2e
