// Start-up: qx, a minimal program of ours that does the physical minimum of the same job, and
// nnn, each started in the same pseudo-terminal on a directory of 256 entries: from the start to
// the complete first screen, then a quit key until the end; peak resident memory; and whether
// a quit key typed before the first screen still ends qx. Prints "name: value unit" lines.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "e2e/harness/pty_terminal.hpp"

namespace {

using namespace std::chrono_literals;
using qx::e2e::PtyTerminal;

constexpr int kRuns = 15;

struct Run {
  double ms = 0;
  long rss_kb = 0;
};

// One start: until `complete` holds for the screen, then the quit key, until the end.
Run run_once(const std::vector<std::string>& argv, const PtyTerminal::Options& options,
             const std::function<bool(const PtyTerminal&)>& complete, const std::string& quit) {
  const auto start = std::chrono::steady_clock::now();
  PtyTerminal term(argv, options);
  if (!term.wait_until([&] { return complete(term); }, 10s)) {
    std::fprintf(stderr, "startup: %s never showed its screen:\n%s", argv[0].c_str(),
                 term.screen_text().c_str());
    std::exit(1);
  }
  // The high-water mark of the program's own memory since its exec (the rusage of a forked
  // child would count the pages of the process it was forked from).
  const long rss_kb = bench::peak_rss_kb(term.pid());
  term.send(quit);
  (void)term.wait_exit(10s);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return {took.count(), rss_kb};
}

// The programs' starts taken in turn, so that the machine's load falls on each alike: the
// median time and the highest peak of each.
std::vector<Run> medians_of(const std::vector<std::function<Run()>>& programs) {
  std::vector<std::vector<Run>> runs(programs.size());
  for (int i = 0; i < kRuns; ++i) {
    for (std::size_t p = 0; p < programs.size(); ++p) runs[p].push_back(programs[p]());
  }
  std::vector<Run> out;
  for (std::vector<Run>& r : runs) {
    std::sort(r.begin(), r.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    Run median = r[r.size() / 2];
    for (const Run& x : r) median.rss_kb = std::max(median.rss_kb, x.rss_kb);
    out.push_back(median);
  }
  return out;
}

}  // namespace

int main() {
  bench::TempTree tree;
  const std::string dir = tree.path("files");
  bench::make_text_files(dir, 256);
  PtyTerminal::Options options = bench::qx_options(tree, dir);
  const std::vector<std::string> qx = {bench::bin("qx")};
  const std::vector<std::string> minimal = {bench::programs_dir() + "/minimal_filer"};
  const auto qx_complete = [](const PtyTerminal& t) {
    return t.row(20).rfind("FILE016", 0) == 0 && !t.row(22).empty();
  };
  const auto minimal_complete = [](const PtyTerminal& t) { return t.row(23) == "Q:quit"; };

  // nnn (from the bench set of scripts/deps.sh) on the same directory: settled when its status
  // row names the first of the 256 entries.
  PtyTerminal::Options nnn_options = options;
  std::filesystem::create_directory(tree.path("config"));  // nnn keeps its session files there
  nnn_options.env.push_back("XDG_CONFIG_HOME=" + tree.path("config"));
  const std::vector<std::string> nnn = {"/usr/bin/nnn", dir};
  const auto nnn_complete = [](const PtyTerminal& t) { return t.row(25).rfind("1/256", 0) == 0; };

  const std::vector<Run> m = medians_of({
      [&] { return run_once(minimal, options, minimal_complete, "q"); },
      [&] { return run_once(qx, options, qx_complete, "\x11"); },
      [&] { return run_once(nnn, nnn_options, nnn_complete, "q"); },
  });
  const Run& anchor = m[0];
  const Run& run = m[1];
  const Run& peer = m[2];
  std::printf("startup_minimal: %.2f ms\n", anchor.ms);
  std::printf("startup_qx: %.2f ms\n", run.ms);
  std::printf("startup_nnn: %.2f ms\n", peer.ms);
  std::printf("startup_ratio: %.2f x\n", run.ms / anchor.ms);
  std::printf("startup_ratio_nnn: %.2f x nnn\n", run.ms / peer.ms);
  std::printf("peak_rss_minimal: %ld KiB\n", anchor.rss_kb);
  std::printf("peak_rss_qx: %ld KiB\n", run.rss_kb);
  std::printf("peak_rss_nnn: %ld KiB\n", peer.rss_kb);
  std::printf("peak_rss_ratio: %.2f x\n",
              static_cast<double>(run.rss_kb) / static_cast<double>(anchor.rss_kb));

  // Keys typed before qx has drawn anything: q (the shipped key file's quit, which asks first)
  // and Y must end qx all the same. (CTRL+Q typed before qx takes the terminal is flow control
  // for the terminal driver, never a key.)
  int ended = 0;
  for (int i = 0; i < kRuns; ++i) {
    PtyTerminal term(qx, options);
    term.send("qy");
    const qx::e2e::ExitStatus end = term.wait_exit(3s);
    if (end.exited) ++ended;
  }
  std::printf("quit_typed_ahead_ends_qx: %d of %d runs\n", ended, kRuns);
  return 0;
}
