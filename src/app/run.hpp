// One run of qx: start-up, then the main loop, until one of the program's ends.
#pragma once

#include <span>
#include <string>

namespace qx {

struct Qx;

// Returns the exit code of the end that came (0 quit, 1 error, 99 hand-off).
int run_qx(Qx& qx, std::span<const std::string> words);

}  // namespace qx
