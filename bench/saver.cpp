// The screen saver left running for 10 seconds: its wake-ups (context switches) per second,
// its share of one CPU and the time lines it wrote per second. Prints "name: value unit"
// lines.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench_support.hpp"

namespace {

using namespace std::chrono_literals;

std::size_t time_lines(const std::string& output) {
  std::size_t n = 0;
  for (std::size_t at = output.find("Time:"); at != std::string::npos;
       at = output.find("Time:", at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace

int main() {
  qx::e2e::PtyTerminal term({bench::bin("qxss")});
  if (!term.wait_until([&] { return time_lines(term.output()) > 0; }, 10s)) return 1;
  const bench::Usage before = bench::usage_of(term.pid());
  const std::size_t lines_before = time_lines(term.output());
  const auto start = std::chrono::steady_clock::now();
  term.wait_until([] { return false; }, 10s);
  const bench::Usage after = bench::usage_of(term.pid());
  const std::size_t lines = time_lines(term.output()) - lines_before;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("saver_wakeups: %.2f per s\n", (after.wakeups - before.wakeups) / took.count());
  std::printf("saver_cpu: %.4f %%\n", 100.0 * (after.cpu_s - before.cpu_s) / took.count());
  std::printf("saver_lines: %.2f per s\n", static_cast<double>(lines) / took.count());
  term.send("x");
  return term.wait_exit(5s).code == 0 ? 0 : 1;
}
