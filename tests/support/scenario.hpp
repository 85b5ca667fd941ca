// The whole program in process: the DOS services on a temporary tree (drive A:), the
// in-memory console with scripted keys, and a clock that the idle waits advance.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_loop.hpp"
#include "core/qx.hpp"
#include "console/memory_console.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"

namespace qx::test {

class Scenario {
 public:
  // Writes a QX.KEY of comments and a QX.EXT with its "*" line into A:\ unless told not to.
  explicit Scenario(bool with_config_files = true);

  // Start-up with the command-line words (UTF-8 here, Shift-JIS for the program); false when
  // the program ended during start-up (see exit_code).
  bool start(const std::vector<std::string>& words = {});
  // One pass of the main loop; nullopt when the program ended in it.
  std::optional<Pass> pass();
  // Passes until the program ends or `limit` passes have run.
  void run_passes(int limit);

  // The end, once it came.
  std::optional<int> exit_code;

  // The screen, row 1-25, as UTF-8 without trailing blanks.
  std::string row(int row) const;
  std::uint16_t attr(int column, int row) const { return con.cell(column, row).attribute; }

  // The waits poll_key was asked for when no key was scripted (each advanced the clock).
  std::vector<int> idle_waits;

  DosFixture fx;
  MemoryConsole con;
  ManualClock clock;
  std::unique_ptr<Qx> qx;
};

}  // namespace qx::test
