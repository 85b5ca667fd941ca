// One pass of drawing on the in-memory console: the file list with its help rows and clock (the
// main loop's redraw), and the title and status redraw in the two-pane display, against writing
// the 25 rows of 80 columns as plain text in the same run. Prints "name: value unit" lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "console/memory_console.hpp"
#include "core/display_options.hpp"
#include "core/qx.hpp"
#include "dos/host/table/host_table.hpp"
#include "screen/file_list.hpp"
#include "screen/title_status.hpp"

namespace {

constexpr int kPasses = 20000;
constexpr int kRounds = 5;

struct FixedClock : qx::dos::Clock {
  qx::dos::DateTime now() override { return {2001, 3, 5, 13, 5, 8, 0}; }
};

// Best time of kRounds runs of `run`, in microseconds per pass.
double best_us_per_pass(const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < kPasses; ++pass) run();
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / kPasses);
  }
  return best;
}

void fill_pane(qx::Qx& qx, int p) {
  std::snprintf(qx.pane[p].path, sizeof qx.pane[p].path, "A:\\DOC\\");
  for (int k = 0; k < 40; ++k) {
    qx::FileEntry& e = qx.file_table[p][k];
    std::snprintf(e.display_name, sizeof e.display_name, "FILE%04d.TXT", k);
    e.attr = k % 5 == 0 ? 0x10 : 0x20;
    e.size = 1000u * static_cast<unsigned>(k);
    if (p == qx.current_pane) {
      std::snprintf(qx.header_cache[k].data(), qx::kHeaderText,
                    "\x90\xE0\x96\xBE header text of entry %d, long enough to be cut", k);
    }
  }
  qx.pane[p].entry_count = 40;
  qx.pane[p].cursor = 7;
}

}  // namespace

int main() {
  const std::string dir = (std::filesystem::temp_directory_path() / "qx-bench-XXXXXX").string();
  std::string made = dir;
  if (mkdtemp(made.data()) == nullptr) return 1;
  qx::dos::HostEnvironment env;
  env.variables = {{"QX_DRIVES", "A=" + made}, {"TMP", made + "/"}};
  env.working_dir = made;
  qx::dos::Dos dos = qx::dos::host_dos(env);
  qx::MemoryConsole console;
  FixedClock clock;
  qx::Qx qx(dos, console, clock);
  fill_pane(qx, 0);
  fill_pane(qx, 1);
  char letters[] = "USTA";
  qx::set_display_options(qx, letters);
  qx::compute_widths(qx);

  const std::string row(80, 'x');
  const double plain = best_us_per_pass([&] {
    console.set_window(1, 1, 80, 25);
    for (int r = 1; r <= 25; ++r) {
      console.goto_xy(1, r);
      console.put_string(row);
    }
  });
  const double list = best_us_per_pass([&] { qx::draw_file_list(qx); });
  const double title = best_us_per_pass([&] { qx::draw_title_status(qx); });

  std::printf("plain_screen_text: %.2f us\n", plain);
  std::printf("draw_file_list: %.2f us\n", list);
  std::printf("draw_title_status_two_pane: %.2f us\n", title);
  std::printf("draw_file_list_ratio: %.2f x\n", list / plain);
  std::printf("draw_title_status_ratio: %.2f x\n", title / plain);
  std::filesystem::remove_all(made);
  return 0;
}
