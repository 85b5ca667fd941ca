// qx on a clock that runs sixty times as fast as the host's, a minute each second, so that an
// end-to-end test reaches the idle key within seconds. Everything else is the real program:
// the DOS services on this host and the terminal console.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/run.hpp"
#include "console/terminal/terminal_console.hpp"
#include "core/qx.hpp"
#include "dos/host/host_clock.hpp"
#include "dos/host/table/host_table.hpp"

namespace {

constexpr long kSpeed = 60;

class FastClock : public qx::dos::Clock {
 public:
  qx::dos::DateTime now() override {
    using namespace std::chrono;
    const long elapsed_ms = static_cast<long>(
        duration_cast<milliseconds>(steady_clock::now() - started_).count() * kSpeed);
    long total = ((start_.hour * 60L + start_.minute) * 60 + start_.second) * 1000 +
                 start_.millisecond + elapsed_ms;
    total %= 24L * 3600 * 1000;
    qx::dos::DateTime t = start_;
    t.millisecond = static_cast<int>(total % 1000);
    t.second = static_cast<int>(total / 1000 % 60);
    t.minute = static_cast<int>(total / 60000 % 60);
    t.hour = static_cast<int>(total / 3600000);
    return t;
  }

 private:
  qx::dos::DateTime start_ = qx::dos::HostClock().now();
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace

int main(int argc, char** argv) {
  qx::dos::Dos dos = qx::dos::host_dos(qx::dos::process_environment());
  FastClock clock;
  std::string error;
  std::unique_ptr<qx::TerminalConsole> console = qx::TerminalConsole::open({}, &error);
  if (!console) {
    std::fprintf(stderr, "qx_fast_clock: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);  // ASCII words only
  try {
    auto qx = std::make_unique<qx::Qx>(dos, *console, clock);
    const int exit_code = qx::run_qx(*qx, words);
    console->finish();
    return exit_code;
  } catch (const std::exception& e) {
    console->finish();
    std::fprintf(stderr, "qx_fast_clock: %s\n", e.what());
    return 1;
  }
}
