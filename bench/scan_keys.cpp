// Key latency while the idle scan unpacks archives: a directory of LZH archives whose
// extraction program takes 300 ms per member, and cursor keys sent while it runs, each timed
// from its sending until the screen has changed. A key ends the running extraction, so it is
// answered at once; the archive is tried again later. Prints "name: value unit" lines.
#include <sys/stat.h>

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
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(tree.path("conf"));
  for (int i = 0; i < 40; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/ARC%02d.LZH", i);
    std::filesystem::copy_file(std::string(QX_FIXTURE_DIR) + "/lzh/level2.lzh", dir + name);
  }
  const std::string slow = tree.path("conf/SLOWLHA");
  std::ofstream(slow) << "#!/bin/sh\nsleep 0.3\nexec " << bench::bin("qxlha") << " \"$@\"\n";
  chmod(slow.c_str(), 0755);
  std::ofstream(tree.path("conf/QX.EXT")) << "*SLOWLHA e\r\n";
  PtyTerminal::Options options = bench::qx_options(tree, dir);
  for (std::string& e : options.env) {
    if (e.rfind("PATH=", 0) == 0) e = "PATH=" + tree.path("conf") + ":" + e.substr(5);
  }
  PtyTerminal term({bench::bin("qx")}, options);
  if (!term.wait_until([&] { return !term.row(22).empty(); }, 10s)) return 1;
  // Each key while an extraction is under way.
  const std::vector<double> latencies = bench::cursor_key_latencies(
      term, 40, 10, 5s, [&term] { term.wait_until([] { return false; }, 100ms); });
  if (latencies.empty()) {
    std::fprintf(stderr, "scan_keys: a cursor key changed nothing on the screen\n");
    return 1;
  }
  std::printf("scan_key_latency_median: %.3f ms\n", latencies[latencies.size() / 2]);
  std::printf("scan_key_latency_max: %.3f ms\n", latencies.back());
  term.send("\x11");
  (void)term.wait_exit(5s);
  return 0;
}
