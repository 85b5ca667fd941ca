// The idle scan over archives made to fill the disk through TMP: members that declare far more
// than they hold, that unpack into garbage, whose names are taken in TMP, whose data is damaged.
// The real extraction program runs for each; TMP ends as the scan found it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "app/main_loop.hpp"
#include "support/lzh_writer.hpp"
#include "support/scenario.hpp"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// A member whose header declares `declared` bytes whatever its data holds (its checksum made
// again, as an archiver would have written it).
std::string declaring(LzhMember m, std::uint32_t declared) {
  std::string bytes = lzh_member(m);
  constexpr std::size_t kOriginalSize = 11;  // at levels 0 to 2 alike
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[kOriginalSize + i] = static_cast<char>(declared >> (8 * i) & 0xFF);
  }
  if (m.level < 2) {
    unsigned sum = 0;
    const std::size_t end = 2 + static_cast<std::size_t>(static_cast<unsigned char>(bytes[0]));
    for (std::size_t i = 2; i < end; ++i) sum += static_cast<unsigned char>(bytes[i]);
    bytes[1] = static_cast<char>(sum & 0xFF);
  }
  return bytes + std::string(1, '\0');
}

std::string garbage(std::size_t size, unsigned seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return out;
}

// Every entry of a directory with its bytes (a link as where it points).
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename();
    if (e.is_symlink()) {
      out[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      out[name] = "(dir)";
    } else {
      out[name] = std::to_string(e.file_size());
    }
  }
  return out;
}

TEST(HostileArchives, AnIdleScanLeavesTmpAsItFoundIt) {
  Scenario s;
  s.fx.dir.write("QX.EXT", "*QXLHA e\r\n");
  fs::create_symlink(QXLHA_BIN, s.fx.host("qxlha"));
  // TMP as the user keeps it: a file of a member's name, and the work of a program that runs.
  s.fx.dir.write("tmp/README.TXT", "the user's own");
  s.fx.dir.write("tmp/.qxlha-" + std::to_string(getpid()) + "-0", "being written");
  for (unsigned i = 0; i < 100; ++i) {
    const std::string big(16 * 1024, 'r');
    std::string archive;
    switch (i % 5) {
      case 0:  // stored, declaring 0xF0000000 bytes
        archive = declaring(LzhMember{"README.DOC", big, 0}, 0xF0000000u);
        break;
      case 1:  // garbage that a decoder unpacks without end
        archive = declaring(LzhMember{"README.DOC", garbage(16 * 1024, i), 0, "-lh5-"},
                            0xF0000000u);
        break;
      case 2:  // a name TMP holds already: the copy goes under README.000
        archive = lzh_archive(LzhMember{"README.TXT", big, 1});
        break;
      case 3: {  // damaged data
        std::string damaged = lzh_archive(LzhMember{"NOTES.DOC", std::string(3000, 'n'), 0});
        damaged[damaged.size() / 2] ^= 0x55;
        archive = damaged;
        break;
      }
      default:  // level 2, a header file of garbage declaring 0xF0000000 bytes
        archive = declaring(LzhMember{"DOC.HED", garbage(8 * 1024, i), 2, "-lh6-"}, 0xF0000000u);
        break;
    }
    s.fx.dir.write("arcs/A" + std::to_string(i) + ".LZH", archive);
  }
  const std::map<std::string, std::string> before = contents(s.fx.host("tmp"));
  ASSERT_TRUE(s.start({"A:\\ARCS\\"}));
  for (int i = 0; i < 1000 && !s.exit_code && header_scan_has_work(*s.qx); ++i) s.pass();
  ASSERT_FALSE(header_scan_has_work(*s.qx));
  EXPECT_EQ(contents(s.fx.host("tmp")), before);
  EXPECT_EQ(s.fx.dir.read("tmp/README.TXT"), "the user's own");
  // The stored ones show their first bytes: the member was cut, not refused.
  EXPECT_EQ(std::string(s.qx->header_cache[0].data()).substr(0, 4), "rrrr");
}

}  // namespace
}  // namespace qx::test
