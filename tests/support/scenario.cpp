/*
 * Runs the program's start-up and main loop passes in process, and turns a program end thrown out
 * of either into exit_code. run_passes stops as soon as that is set.
 */
#include "support/program_end.hpp"
#include "support/scenario.hpp"

#include "core/exits.hpp"
#include "app/startup.hpp"
#include "support/screen_text.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx::test {

Scenario::Scenario(bool with_config_files) {
  if (with_config_files) {
    fx.dir.write("QX.KEY", "; no bindings\r\n");
    fx.dir.write("QX.EXT", "*LHA e\r\n");
  }
  qx = std::make_unique<Qx>(fx.dos, con, clock);
  // The callback keeps this Scenario's address, so the object must stay where it was built. A wait
  // of 50 ms is recorded and moves the clock on by 50.
  con.on_idle_wait = [this](int wait_ms) {
    idle_waits.push_back(wait_ms);
    clock.advance_ms(wait_ms);
  };
}

bool Scenario::start(const std::vector<std::string>& words) {
  cp932::IconvConverter conv;
  std::vector<std::string> sjis(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) conv.from_utf8(words[i], sjis[i], "_");
  const int code = exit_code_of([&] { start_up(*qx, sjis); });
  if (code == kReturned) return true;
  exit_code = code;
  return false;
}

std::optional<Pass> Scenario::pass() {
  Pass done{};
  const int code = exit_code_of([&] { done = main_loop_pass(*qx); });
  if (code == kReturned) return done;
  exit_code = code;
  return std::nullopt;
}

void Scenario::run_passes(int limit) {
  for (int i = 0; i < limit && !exit_code; ++i) pass();
}

std::string Scenario::row(int row) const { return row_trimmed(con, row); }

}  // namespace qx::test
