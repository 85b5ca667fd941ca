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

// The screen's text and the reverse flag of every cell: what a cursor move changes.
std::string snapshot(const PtyTerminal& term) {
  std::string s = term.screen_text();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const qx::e2e::ScreenCell c = term.cell(column, row);
      s.push_back(static_cast<char>('0' + c.reverse + 2 * c.underline + 4 * (c.bg + 2)));
    }
  }
  return s;
}

}  // namespace

int main() {
  bench::TempTree tree;
  const std::string dir = tree.path("files");
  std::filesystem::create_directory(dir);
  for (int i = 0; i < 256; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/file%03d.txt", i);
    std::ofstream(dir + name) << "text of file " << i << "\n";
  }
  PtyTerminal term({bench::bin("qx")}, bench::qx_options(tree, dir));
  if (!term.wait_until([&] { return !term.row(22).empty(); }, 10s)) return 1;
  term.wait_until([] { return false; }, 1s);  // the header scan of the first page ends
  std::vector<double> latencies;
  for (int i = 0; i < 100; ++i) {
    const std::string before = snapshot(term);
    const auto start = std::chrono::steady_clock::now();
    term.send(i % 40 < 20 ? "\x1b[B" : "\x1b[A");  // down twenty times, then up twenty
    if (!term.wait_until([&] { return snapshot(term) != before; }, 2s)) {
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
