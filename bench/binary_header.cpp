// The idle scan's cost for the header of a binary file: the description of its kind from
// libmagic (the database's first load apart), against the header of a text file of the same
// size as the anchor. Prints "name: value unit" lines.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench_support.hpp"
#include "console/memory_console.hpp"
#include "core/qx.hpp"
#include "dos/host/table/host_table.hpp"
#include "headers/extract.hpp"
#include "text/host/magic_describer.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 50;

}  // namespace

int main() {
  std::string dir = (fs::temp_directory_path() / "qx-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  fs::create_directories(dir + "/tmp");
  // The first 4 KiB of a program of this machine, and a text.
  std::ifstream program("/bin/sh", std::ios::binary);
  std::string elf(4096, '\0');
  program.read(elf.data(), static_cast<std::streamsize>(elf.size()));
  bench::write_file(dir + "/PROG", elf);
  std::string text;
  while (text.size() < 4096) text += "A line of text in a file whose header is its first line.\r\n";
  bench::write_file(dir + "/TEXT", text);

  qx::dos::HostEnvironment env;
  env.variables = {{"QX_DRIVES", "A=" + dir}, {"TMP", dir + "/tmp/"}, {"PATH", "/usr/bin:/bin"}};
  env.working_dir = dir;
  qx::dos::Dos dos = qx::dos::host_dos(env);
  qx::MemoryConsole console;
  bench::FixedClock clock;
  qx::Qx qx(dos, console, clock);
  qx::kinds::MagicDescriber kinds;
  qx.kinds = &kinds;
  std::strcpy(qx.pane[0].path, "A:\\");
  qx.pane[0].entry_count = 2;
  std::strcpy(qx.file_table[0][0].name, "PROG");
  std::strcpy(qx.file_table[0][1].name, "TEXT");
  auto header = [&](int i) {
    qx.header_cache[static_cast<std::size_t>(i)][0] = '\0';
    qx::extract_header(qx, i);
  };

  const double first_us = bench::us_of([&] { header(0); });
  const double binary_us = bench::best_us([&] { header(0); }, kRounds);
  const double text_us = bench::best_us([&] { header(1); }, kRounds);
  std::printf("binary_header_first_with_database_load: %.1f us\n", first_us);
  std::printf("binary_header_described: %.1f us\n", binary_us);
  std::printf("text_header_anchor: %.1f us\n", text_us);
  std::printf("binary_header_ratio_to_text: %.1f x\n", binary_us / text_us);
  fs::remove_all(dir);
  return 0;
}
