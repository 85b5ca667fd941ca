// What the benchmarks that start the real programs share: a temporary tree, where the built
// programs are, and the environment qx is started with.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dos/clock.hpp"
#include "e2e/harness/pty_terminal.hpp"

namespace bench {

class TempTree {
 public:
  TempTree() {
    std::string dir = (std::filesystem::temp_directory_path() / "qx-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = dir;
    std::filesystem::create_directory(root_ + "/tmp");
    chmod((root_ + "/tmp").c_str(), 0700);
  }
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  std::string root_;
};

inline std::string bin(const std::string& program) {
  return std::string(QX_BIN_DIR) + "/" + program;
}
inline std::string programs_dir() { return QX_BENCH_PROGRAMS_DIR; }

// qx in `cwd`, drive A: the tree, TMP private in it, the shipped configuration along PATH.
inline qx::e2e::PtyTerminal::Options qx_options(const TempTree& tree, const std::string& cwd) {
  qx::e2e::PtyTerminal::Options options;
  options.cwd = cwd;
  options.env = {"QX_DRIVES=A=" + tree.root() + ";Z=/", "TMP=" + tree.path("tmp") + "/",
                 "PATH=" + std::string(QX_BIN_DIR) + ":" + QX_SHARE_DIR + ":/usr/bin:/bin",
                 "HOME=" + tree.root()};
  return options;
}

// `count` text files FILE000.TXT ... in a new directory `dir`.
inline void make_text_files(const std::string& dir, int count) {
  std::filesystem::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/file%03d.txt", i);
    std::ofstream(dir + name) << "text of file " << i << "\n";
  }
}

// The screen's text and the attributes of every cell: what a cursor move changes (the cursor
// row is underlined).
inline std::string snapshot(const qx::e2e::PtyTerminal& term) {
  std::string s = term.screen_text();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const qx::e2e::ScreenCell c = term.cell(column, row);
      s.push_back(static_cast<char>('0' + c.reverse + 2 * c.underline + 4 * (c.bg + 2)));
    }
  }
  return s;
}

// Latencies in ms of `count` cursor keys sent to qx (down `run` times, then up `run` times, and
// again), each from its sending until the screen has changed; `pause` runs before each key.
// Empty when a key changed nothing within `timeout`.
inline std::vector<double> cursor_key_latencies(qx::e2e::PtyTerminal& term, int count, int run,
                                                std::chrono::milliseconds timeout,
                                                const std::function<void()>& pause = {}) {
  std::vector<double> latencies;
  for (int i = 0; i < count; ++i) {
    if (pause) pause();
    const std::string before = snapshot(term);
    const auto start = std::chrono::steady_clock::now();
    term.send(i % (2 * run) < run ? "\x1b[B" : "\x1b[A");
    if (!term.wait_until([&] { return snapshot(term) != before; }, timeout)) return {};
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    latencies.push_back(took.count());
  }
  std::sort(latencies.begin(), latencies.end());
  return latencies;
}

// VmHWM of a running process: its peak resident memory since its exec.
inline long peak_rss_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// What a running process has used so far.
struct Usage {
  long wakeups = 0;  // voluntary context switches: each a sleep the process woke from
  double cpu_s = 0;  // time on a CPU, from the scheduler (nanosecond resolution)
};

inline Usage usage_of(pid_t pid) {
  Usage u;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
      u.wakeups += std::stol(line.substr(line.find(':') + 1));
    }
  }
  // Clock ticks of /proc/PID/stat are 10 ms: too coarse for a program that idles.
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long run_ns = 0;
  schedstat >> run_ns;
  u.cpu_s = static_cast<double>(run_ns) / 1e9;
  return u;
}

// A clock that never moves, for the benchmarks that build a Qx in process.
struct FixedClock : qx::dos::Clock {
  qx::dos::DateTime now() override { return {}; }
};

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Microseconds one run of `run` takes.
inline double us_of(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

// The fastest of `rounds` runs.
inline double best_us(const std::function<void()>& run, int rounds) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) best = std::min(best, us_of(run));
  return best;
}

// The median of `rounds` runs, so that one interruption by the machine weighs nothing.
inline double median_us(const std::function<void()>& run, int rounds) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) times.push_back(us_of(run));
  std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
  return times[static_cast<std::size_t>(rounds / 2)];
}

}  // namespace bench
