// Start-up: qx and a minimal program of ours that does the physical minimum of the same job,
// each started in the same pseudo-terminal on a directory of 256 entries: from the start to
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

Run median_of(const std::function<Run()>& once) {
  std::vector<Run> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(once());
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
  Run median = runs[runs.size() / 2];
  for (const Run& r : runs) median.rss_kb = std::max(median.rss_kb, r.rss_kb);
  return median;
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

  const Run anchor = median_of([&] { return run_once(minimal, options, minimal_complete, "q"); });
  const Run run = median_of([&] { return run_once(qx, options, qx_complete, "\x11"); });
  std::printf("startup_minimal: %.2f ms\n", anchor.ms);
  std::printf("startup_qx: %.2f ms\n", run.ms);
  std::printf("startup_ratio: %.2f x\n", run.ms / anchor.ms);
  std::printf("peak_rss_minimal: %ld KiB\n", anchor.rss_kb);
  std::printf("peak_rss_qx: %ld KiB\n", run.rss_kb);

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
