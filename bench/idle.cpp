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

struct Usage {
  long switches = 0;  // voluntary and involuntary context switches
  long ticks = 0;     // user and system time in clock ticks
};

Usage usage_of(pid_t pid) {
  Usage u;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      u.switches += std::stol(line.substr(line.find(':') + 1));
    }
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) u.ticks += std::stol(field);  // utime, stime
  }
  return u;
}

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
  const Usage before = usage_of(term.pid());
  const auto start = std::chrono::steady_clock::now();
  term.wait_until([] { return false; }, 10s);
  const Usage after = usage_of(term.pid());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const double ticks_per_s = static_cast<double>(sysconf(_SC_CLK_TCK));
  std::printf("idle_wakeups: %.2f per s\n", (after.switches - before.switches) / took.count());
  std::printf("idle_cpu: %.4f %%\n",
              100.0 * (after.ticks - before.ticks) / ticks_per_s / took.count());
  term.send("\x11");
  (void)term.wait_exit(5s);
  return 0;
}
