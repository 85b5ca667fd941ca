/*
 * Runs start-up, then the endless main loop; a ProgramEnd thrown in either supplies the exit code.
 */
#include "app/run.hpp"

#include "core/exits.hpp"
#include "app/main_loop.hpp"
#include "core/qx.hpp"
#include "app/startup.hpp"

namespace qx {

int run_qx(Qx& qx, std::span<const std::string> words) {
  try {
    start_up(qx, words);
    main_loop(qx);
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
}

}  // namespace qx
