// Huge directories cost what the screen needs: qx started in the same pseudo-terminal on
// directories of 10,000, 100,000 and 300,000 empty files (f000000.txt ...) and on an empty
// one, each in turn: the median time to the first screen and quit, the peak resident memory,
// and the memory per entry above the empty directory's start; against a plain readdir + stat
// loop over the 300,000 entries (its time in the same run, as a plain program would see them).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "e2e/harness/pty_terminal.hpp"

namespace {

using namespace std::chrono_literals;
using qx::e2e::PtyTerminal;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;
const std::vector<int> kSizes = {0, 10000, 100000, 300000};

void make_files(const std::string& dir, int count) {
  std::filesystem::create_directories(dir);
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "/f%06d.txt", i);
    const int fd = ::open((dir + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
}

double plain_loop_ms(const std::string& dir) {
  const auto start = Clock::now();
  DIR* d = ::opendir(dir.c_str());
  long seen = 0;
  while (dirent* e = ::readdir(d)) {
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) ++seen;
  }
  ::closedir(d);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Run {
  double ms = 0;
  long rss_kb = 0;
};

Run start_and_quit(const PtyTerminal::Options& options, int entries) {
  const auto start = Clock::now();
  PtyTerminal term({bench::bin("qx")}, options);
  const bool shown = term.wait_until(
      [&] {
        if (term.row(22).empty()) return false;
        return entries == 0 ? term.row(4).rfind("- End", 0) == 0
                            : term.row(20).rfind("F000016", 0) == 0;
      },
      60s);
  if (!shown) {
    std::fprintf(stderr, "huge_dir: qx never showed its screen:\n%s", term.screen_text().c_str());
    std::exit(1);
  }
  const long rss_kb = bench::peak_rss_kb(term.pid());
  term.send("\x11");
  (void)term.wait_exit(60s);
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), rss_kb};
}

}  // namespace

int main() {
  bench::TempTree tree;
  std::vector<std::string> dirs;
  for (int n : kSizes) {
    dirs.push_back(tree.path("d" + std::to_string(n)));
    make_files(dirs.back(), n);
  }
  std::vector<std::vector<Run>> runs(kSizes.size());
  std::vector<double> plain;
  plain_loop_ms(dirs.back());  // the page cache warm for both
  for (int r = 0; r < kRuns; ++r) {
    plain.push_back(plain_loop_ms(dirs.back()));
    for (std::size_t k = 0; k < kSizes.size(); ++k) {
      runs[k].push_back(start_and_quit(bench::qx_options(tree, dirs[k]), kSizes[k]));
    }
  }
  std::sort(plain.begin(), plain.end());
  const double plain_ms = plain[plain.size() / 2];
  std::vector<Run> m;
  for (std::vector<Run>& r : runs) {
    std::sort(r.begin(), r.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    Run median = r[r.size() / 2];
    for (const Run& x : r) median.rss_kb = std::max(median.rss_kb, x.rss_kb);
    m.push_back(median);
  }
  std::printf("plain_readdir_stat_300000: %.2f ms\n", plain_ms);
  for (std::size_t k = 0; k < kSizes.size(); ++k) {
    std::printf("first_screen_%d: %.2f ms\n", kSizes[k], m[k].ms);
    std::printf("peak_rss_%d: %ld KiB\n", kSizes[k], m[k].rss_kb);
    if (kSizes[k] > 0) {
      std::printf("rss_per_entry_%d: %.1f bytes\n", kSizes[k],
                  static_cast<double>(m[k].rss_kb - m[0].rss_kb) * 1024 / kSizes[k]);
    }
  }
  std::printf("first_screen_300000_ratio: %.2f x plain loop\n", m.back().ms / plain_ms);
  std::printf("first_screen_300000_ratio_less_start: %.2f x plain loop\n",
              (m.back().ms - m[0].ms) / plain_ms);
  std::printf("peak_rss_300000_added: %ld KiB\n", m.back().rss_kb - m[0].rss_kb);
  return 0;
}
