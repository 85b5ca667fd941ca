// Idle: qx and nnn side by side, each in its own 80x25 pseudo-terminal on the same directory
// of 256 files, left alone over the same 10 seconds once qx has extracted every header: their
// wake-ups (context switches) per second and their share of one CPU, and qx's share against
// nnn's. nnn comes from the bench set of scripts/deps.sh. Prints "name: value unit" lines.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.hpp"

namespace {

using namespace std::chrono_literals;
using qx::e2e::PtyTerminal;

constexpr auto kIdle = 10s;

struct Idle {
  double wakeups_per_s = 0;
  double cpu_percent = 0;
};

Idle idle_between(const bench::Usage& before, const bench::Usage& after, double seconds) {
  return {(after.wakeups - before.wakeups) / seconds,
          100.0 * (after.cpu_s - before.cpu_s) / seconds};
}

}  // namespace

int main() {
  bench::TempTree tree;
  const std::string dir = tree.path("files");
  bench::make_text_files(dir, 256);
  PtyTerminal qx({bench::bin("qx")}, bench::qx_options(tree, dir));
  PtyTerminal::Options nnn_options = bench::qx_options(tree, dir);
  std::filesystem::create_directory(tree.path("config"));  // nnn keeps its session files there
  nnn_options.env.push_back("XDG_CONFIG_HOME=" + tree.path("config"));
  PtyTerminal nnn({"/usr/bin/nnn", dir}, nnn_options);  // where the Debian package puts it
  if (!qx.wait_until([&] { return !qx.row(22).empty(); }, 10s)) {
    std::fprintf(stderr, "idle: qx never showed its screen:\n%s", qx.screen_text().c_str());
    return 1;
  }
  if (!nnn.wait_for_text("file000.txt")) {
    std::fprintf(stderr, "idle: nnn never showed its list:\n%s", nnn.screen_text().c_str());
    return 1;
  }
  qx.wait_until([] { return false; }, 3s);  // the header scan ends
  nnn.wait_until([] { return false; }, 100ms);
  const bench::Usage qx_before = bench::usage_of(qx.pid());
  const bench::Usage nnn_before = bench::usage_of(nnn.pid());
  const auto start = std::chrono::steady_clock::now();
  // Both terminals read what their programs write while the time passes.
  const auto end = start + kIdle;
  while (std::chrono::steady_clock::now() < end) {
    qx.wait_until([] { return false; }, 50ms);
    nnn.wait_until([] { return false; }, 50ms);
  }
  const bench::Usage qx_after = bench::usage_of(qx.pid());
  const bench::Usage nnn_after = bench::usage_of(nnn.pid());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const Idle q = idle_between(qx_before, qx_after, took.count());
  const Idle n = idle_between(nnn_before, nnn_after, took.count());
  std::printf("idle_wakeups: %.2f per s\n", q.wakeups_per_s);
  std::printf("idle_cpu: %.4f %%\n", q.cpu_percent);
  std::printf("idle_wakeups_nnn: %.2f per s\n", n.wakeups_per_s);
  std::printf("idle_cpu_nnn: %.4f %%\n", n.cpu_percent);
  std::printf("idle_cpu_ratio: %.2f x nnn\n",
              n.cpu_percent > 0 ? q.cpu_percent / n.cpu_percent : 0);
  qx.send("\x11");
  (void)qx.wait_exit(5s);
  nnn.signal(SIGTERM);
  (void)nnn.wait_exit(5s);
  return 0;
}
