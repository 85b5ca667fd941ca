// Idle: qx left alone on a directory whose headers are all extracted, for 10 seconds: its
// wake-ups (context switches) per second and its share of one CPU. Prints "name: value unit"
// lines.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_support.hpp"

namespace {

using namespace std::chrono_literals;

}  // namespace

int main() {
  bench::TempTree tree;
  const std::string dir = tree.path("files");
  std::filesystem::create_directory(dir);
  for (int i = 0; i < 64; ++i) {
    std::ofstream(dir + "/file" + std::to_string(i) + ".txt") << "text of file " << i << "\n";
  }
  qx::e2e::PtyTerminal term({bench::bin("qx")}, bench::qx_options(tree, dir));
  if (!term.wait_until([&] { return !term.row(22).empty(); }, 10s)) return 1;
  term.wait_until([] { return false; }, 2s);  // the header scan ends
  const bench::Usage before = bench::usage_of(term.pid());
  const auto start = std::chrono::steady_clock::now();
  term.wait_until([] { return false; }, 10s);
  const bench::Usage after = bench::usage_of(term.pid());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("idle_wakeups: %.2f per s\n", (after.wakeups - before.wakeups) / took.count());
  std::printf("idle_cpu: %.4f %%\n", 100.0 * (after.cpu_s - before.cpu_s) / took.count());
  term.send("\x11");
  (void)term.wait_exit(5s);
  return 0;
}
