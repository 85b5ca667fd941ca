// The header of an LZH archive as the idle scan makes it: the member list of a 100-member
// level-2 archive whose names lie after the header CRC header (the extraction program missing),
// and the whole header of a real archive through the extraction program qxlha (a process
// start, the unpacking, the filter).
// Prints "name: value unit" lines.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "bench_support.hpp"
#include "console/memory_console.hpp"
#include "core/qx.hpp"
#include "dos/host/table/host_table.hpp"
#include "headers/archive.hpp"
#include "qxlha/lzh_header.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 20;

// A level-2 member as archivers write it: the header CRC header, then the file name header.
std::string level2_member(const std::string& name) {
  qxlha::HeaderFields h;
  h.level = 2;
  h.method = "-lh0-";
  h.packed = 1;
  h.original = 1;
  h.os = 'U';
  h.name = name;
  h.crc = qxlha::lzh_crc16("x");
  return qxlha::lzh_header(h).value_or("") + "x";
}

}  // namespace

int main() {
  std::string dir = (fs::temp_directory_path() / "qx-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  fs::create_directories(dir + "/tmp");
  fs::create_directories(dir + "/bin");
  fs::create_symlink(QXLHA_BIN, dir + "/bin/qxlha");
  std::string many;
  for (int i = 0; i < 100; ++i) many += level2_member("M" + std::to_string(i) + ".DAT");
  bench::write_file(dir + "/MANY.LZH", many + '\0');
  std::ifstream real(QX_FIXTURE_DIR "/lzh/level2.lzh", std::ios::binary);
  std::stringstream bytes;
  bytes << real.rdbuf();
  bench::write_file(dir + "/REAL.LZH", bytes.str());

  qx::dos::HostEnvironment env;
  env.variables = {{"QX_DRIVES", "A=" + dir}, {"TMP", dir + "/tmp/"}, {"PATH", "/usr/bin:/bin"}};
  env.working_dir = dir;
  qx::dos::Dos dos = qx::dos::host_dos(env);
  qx::MemoryConsole console;
  bench::FixedClock clock;
  qx::Qx qx(dos, console, clock);
  std::strcpy(qx.tmp_dir, "A:\\TMP\\");
  qx::FileEntry entry{};
  qx::HeaderText header{};

  // The member list alone: the program that would unpack the first member is not there.
  std::strcpy(qx.extract_command, "A:\\BIN\\NONE e");
  std::strcpy(entry.name, "MANY");
  const double list_us =
      bench::best_us([&] { qx::extract_archive_header(qx, entry, "A:\\MANY.LZH", header); }, kRounds);
  std::strcpy(qx.extract_command, "A:\\BIN\\QXLHA e");
  std::strcpy(entry.name, "REAL");
  const double real_us =
      bench::best_us([&] { qx::extract_archive_header(qx, entry, "A:\\REAL.LZH", header); }, kRounds);

  std::printf("archive_header_100_members_level2: %.1f us\n", list_us);
  std::printf("archive_header_document_with_qxlha: %.1f us\n", real_us);
  fs::remove_all(dir);
  return 0;
}
