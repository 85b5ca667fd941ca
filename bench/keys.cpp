// Key latency: cursor keys sent to qx on a directory of 256 entries (the shipped key file binds
// them), each timed from its sending until the screen has changed. Prints the median and the
// maximum as "name: value unit" lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.hpp"

namespace {

using namespace std::chrono_literals;
using qx::e2e::PtyTerminal;

}  // namespace

int main() {
  bench::TempTree tree;
  const std::string dir = tree.path("files");
  bench::make_text_files(dir, 256);
  PtyTerminal term({bench::bin("qx")}, bench::qx_options(tree, dir));
  if (!term.wait_until([&] { return !term.row(22).empty(); }, 10s)) return 1;
  term.wait_until([] { return false; }, 1s);  // the header scan of the first page ends
  std::vector<double> latencies;
  for (int i = 0; i < 100; ++i) {
    const std::string before = bench::snapshot(term);
    const auto start = std::chrono::steady_clock::now();
    term.send(i % 40 < 20 ? "\x1b[B" : "\x1b[A");  // down twenty times, then up twenty
    if (!term.wait_until([&] { return bench::snapshot(term) != before; }, 2s)) {
      std::fprintf(stderr, "keys: a cursor key changed nothing on the screen\n");
      return 1;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    latencies.push_back(took.count());
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("key_latency_median: %.3f ms\n", latencies[latencies.size() / 2]);
  std::printf("key_latency_max: %.3f ms\n", latencies.back());
  term.send("\x11");
  (void)term.wait_exit(5s);
  return 0;
}
