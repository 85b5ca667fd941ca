// The file operations against the host's own tools, in the same run: "co" of a 1 GiB file
// against cp, "ge" on a tree of 100,000 files in 1,000 directories against du -s, and "rm" of
// that tree against rm -rf. Prints "name: value unit" lines and the ratios.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/internal.hpp"
#include "console/memory_console.hpp"
#include "core/qx.hpp"
#include "dos/host/host_clock.hpp"
#include "dos/host/table/host_table.hpp"
#include "panes/reader.hpp"

namespace {

namespace fs = std::filesystem;

// Must stay a multiple of the 8 MiB block in write_big_file, which writes whole blocks only: 1 GiB
// is exactly 128 of them.
constexpr std::size_t kBigFile = std::size_t{1} << 30;
constexpr int kDirs = 1000;
constexpr int kFilesPerDir = 100;
constexpr int kRounds = 3;

// Ends the process with status 1, so callers need no error path and a failed step prints no
// figures.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench fileops: %s\n", what);
  std::exit(1);
}

std::string make_root() {
  std::string dir = (fs::temp_directory_path() / "qx-bench-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so dir then holds the name of the new
  // directory.
  if (mkdtemp(dir.data()) == nullptr) fail("mkdtemp");
  return dir;
}

void write_big_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("create the big file");
  std::vector<char> block(std::size_t{8} << 20);
  // The low byte of i * 131 repeats every 256 bytes; i / 4096 shifts it by one per 4 KiB, so
  // neighbouring pages differ: byte 0 is 0, byte 4096 is 1. The pattern repeats after 1 MiB.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + i / 4096);
  for (std::size_t done = 0; done < kBigFile; done += block.size()) {
    if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
      fail("write the big file");
    }
  }
  ::close(fd);
}

// 1,000 directories of 100 files each (sizes 0 to 3,999 bytes).
void make_tree(const std::string& root) {
  static const std::string bytes(4000, 't');
  ::mkdir(root.c_str(), 0755);
  for (int d = 0; d < kDirs; ++d) {
    char dir[32];
    std::snprintf(dir, sizeof dir, "/D%04d", d);
    const std::string path = root + dir;
    if (::mkdir(path.c_str(), 0755) != 0) fail("mkdir");
    for (int f = 0; f < kFilesPerDir; ++f) {
      char name[32];
      std::snprintf(name, sizeof name, "/F%03d.TXT", f);
      const int fd = ::open((path + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd < 0) fail("create a tree file");
      // 37 shares no factor with 4000, so any 4,000 files in a row take each size once. File 0 is
      // empty, file 1 has 37 bytes, and file 110 (d = 1, f = 10) has 4070 % 4000 = 70.
      const std::size_t size = static_cast<std::size_t>((d * kFilesPerDir + f) * 37 % 4000);
      if (size > 0 && ::write(fd, bytes.data(), size) != static_cast<ssize_t>(size)) fail("write");
      ::close(fd);
    }
  }
}

// Wall time of one call, so a child process started and waited for inside run counts in full.
double ms_of(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) fail(command.c_str());
}

// qx on drive A: = `root`, both panes there, the commands' messages on an in-memory console.
struct Program {
  explicit Program(const std::string& root) : dos(qx::dos::host_dos(environment(root))), qx(dos, console, clock) {
    std::snprintf(qx.pane[0].path, sizeof qx.pane[0].path, "A:\\");
    std::snprintf(qx.pane[1].path, sizeof qx.pane[1].path, "A:\\");
    std::snprintf(qx.current_dir, sizeof qx.current_dir, "A:\\");
    std::snprintf(qx.tmp_dir, sizeof qx.tmp_dir, "A:\\");
    // The panes are read only after their paths are set; cursor_on searches the table this fills
    // for pane 0.
    qx::read_pane(qx, 1);
    qx::read_pane(qx, 0);
  }
  static qx::dos::HostEnvironment environment(const std::string& root) {
    qx::dos::HostEnvironment env;
    env.variables = {{"QX_DRIVES", "A=" + root}, {"TMP", root + "/"}};
    env.working_dir = root;
    return env;
  }
  qx::Flow run(const char* line) { return qx::run_internal(qx, line).flow; }
  // Needs the exact name as listed; without a match the cursor stays where it was.
  void cursor_on(const char* name) {
    for (int i = 0; i < qx.pane[0].entry_count; ++i) {
      if (std::strcmp(qx.file_table[0][i].name, name) == 0) qx.pane[0].cursor = i;
    }
  }

  qx::dos::Dos dos;
  qx::MemoryConsole console;
  qx::dos::HostClock clock;
  // Stays last: members are built in declaration order, and this one is built from the three
  // above.
  qx::Qx qx;
};

void print_pair(const char* name, double ours, const char* theirs_name, double theirs) {
  std::printf("%s: %.1f ms\n", name, ours);
  std::printf("%s: %.1f ms\n", theirs_name, theirs);
  // Above 1 means qx took longer than the host's tool.
  std::printf("%s_ratio: %.3f x\n", name, ours / theirs);
}

void bench_copy(const std::string& root) {
  fs::create_directories(root + "/SRC");
  fs::create_directories(root + "/CP");
  fs::create_directories(root + "/CO");
  write_big_file(root + "/SRC/BIG.BIN");
  // Larger than any real time, so the first round replaces it; the lowest of the rounds is kept.
  double cp = 1e300;
  double co = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    // Both targets go first, so each round creates new files, and the sync keeps earlier writes
    // out of the timing.
    fs::remove(root + "/CP/BIG.BIN");
    fs::remove(root + "/CO/BIG.BIN");
    ::sync();
    cp = std::min(cp, ms_of([&] { shell("cp " + root + "/SRC/BIG.BIN " + root + "/CP/"); }));
    ::sync();
    // Built outside the timed call, so reading the panes is not charged to co.
    Program program(root);
    co = std::min(co, ms_of([&] {
                    if (program.run("co A:\\SRC\\BIG.BIN A:\\CO\\") != qx::Flow::next) fail("co");
                  }));
  }
  if (fs::file_size(root + "/CO/BIG.BIN") != kBigFile) fail("co copied something else");
  print_pair("co_1GiB", co, "cp_1GiB", cp);
  fs::remove_all(root + "/SRC");
  fs::remove_all(root + "/CP");
  fs::remove_all(root + "/CO");
  ::sync();
}

void bench_tree(const std::string& root) {
  make_tree(root + "/TREE");
  double du = 1e300;
  double ge = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    du = std::min(du, ms_of([&] { shell("du -s " + root + "/TREE >/dev/null"); }));
    Program program(root);  // a fresh DOS layer: the tree's first listing in a run
    // The result check below reads the size of the entry under the cursor, so it has to be TREE.
    program.cursor_on("TREE");
    ge = std::min(ge, ms_of([&] {
                    if (program.run("ge") != qx::Flow::next) fail("ge");
                  }));
    if (program.qx.file_table[0][program.qx.pane[0].cursor].size == 0) fail("ge measured 0");
  }
  print_pair("ge_100000_files", ge, "du_s_100000_files", du);

  double rm_rf = 1e300;
  double rm = 1e300;
  for (int round = 0; round < 2; ++round) {
    // Round 0 deletes the tree left by the ge runs; later rounds need a new one, since rm has
    // removed it.
    if (round > 0) make_tree(root + "/TREE");
    ::sync();
    rm_rf = std::min(rm_rf, ms_of([&] { shell("rm -rf " + root + "/TREE"); }));
    make_tree(root + "/TREE");
    ::sync();
    // Built after the tree is back, so its panes list TREE.
    Program program(root);
    rm = std::min(rm, ms_of([&] {
                    if (program.run("rm A:\\TREE") != qx::Flow::next) fail("rm");
                  }));
    if (fs::exists(root + "/TREE")) fail("rm left the tree");
  }
  print_pair("rm_100000_files", rm, "rm_rf_100000_files", rm_rf);
}

}  // namespace

int main() {
  const std::string root = make_root();
  // Runs first and removes its directories, leaving drive A: with only TREE for bench_tree.
  bench_copy(root);
  bench_tree(root);
  fs::remove_all(root);
  return 0;
}
