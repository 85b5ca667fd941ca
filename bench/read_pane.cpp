// read_pane on a directory of 100,000 files (it keeps 256), against a plain readdir + stat loop
// over the same directory in the same run. Prints "name: value unit" lines and the ratios.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "console/memory_console.hpp"
#include "core/qx.hpp"
#include "dos/host/table/host_table.hpp"
#include "panes/reader.hpp"

namespace {

constexpr int kFiles = 100000;
constexpr int kRounds = 5;

struct FixedClock : qx::dos::Clock {
  qx::dos::DateTime now() override { return {}; }
};

std::string make_tree() {
  std::string dir = (std::filesystem::temp_directory_path() / "qx-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) std::exit(1);
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%07d.txt", i);
    int fd = ::open((dir + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) std::exit(1);
    if (i % 7 == 0) (void)!::write(fd, name, 12);
    ::close(fd);
  }
  return dir;
}

// The plain loop: every name of the directory and its stat.
long plain_loop(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  long seen = 0;
  while (dirent* e = ::readdir(d)) {
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) ++seen;
  }
  ::closedir(d);
  return seen;
}

qx::dos::Dos host_dos(const std::string& dir) {
  qx::dos::HostEnvironment env;
  env.variables = {{"QX_DRIVES", "A=" + dir}, {"TMP", dir + "/"}};
  env.working_dir = dir;
  return qx::dos::host_dos(env);
}

// Best time of kRounds runs of `run`, in milliseconds.
double best_ms(const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void read_pane_once(qx::dos::Dos& dos) {
  qx::MemoryConsole console;
  FixedClock clock;
  qx::Qx qx(dos, console, clock);
  std::snprintf(qx.pane[0].path, sizeof qx.pane[0].path, "A:\\");
  std::snprintf(qx.pane[1].path, sizeof qx.pane[1].path, "A:\\");
  qx::read_pane(qx, 0);
  if (qx.pane[0].entry_count != 256) std::exit(1);
}

}  // namespace

int main() {
  const std::string dir = make_tree();
  plain_loop(dir);  // warms the page cache for both
  const double plain = best_ms([&] { plain_loop(dir); });
  // A fresh DOS layer each time: the directory's first listing in a run.
  const double first = best_ms([&] {
    qx::dos::Dos dos = host_dos(dir);
    read_pane_once(dos);
  });
  // The same DOS layer: a re-read of a directory it has listed before.
  qx::dos::Dos dos = host_dos(dir);
  read_pane_once(dos);
  const double again = best_ms([&] { read_pane_once(dos); });

  std::printf("plain_readdir_stat_100000: %.2f ms\n", plain);
  std::printf("read_pane_first_100000: %.2f ms\n", first);
  std::printf("read_pane_again_100000: %.2f ms\n", again);
  std::printf("read_pane_first_ratio: %.2f x\n", first / plain);
  std::printf("read_pane_again_ratio: %.4f x\n", again / plain);
  std::filesystem::remove_all(dir);
  return 0;
}
