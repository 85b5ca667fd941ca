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
  // Down twenty times, then up twenty.
  const std::vector<double> latencies = bench::cursor_key_latencies(term, 100, 20, 2s);
  if (latencies.empty()) {
    std::fprintf(stderr, "keys: a cursor key changed nothing on the screen\n");
    return 1;
  }
  std::printf("key_latency_median: %.3f ms\n", latencies[latencies.size() / 2]);
  std::printf("key_latency_max: %.3f ms\n", latencies.back());
  term.send("\x11");
  (void)term.wait_exit(5s);
  return 0;
}
