// The key that answers a question, a pause or the line editor. CTRL+Q quits from everywhere:
// read here, it ends the program through the normal exit, as on the main screen, so a new
// question gets that for nothing by reading its key here.
#pragma once

#include <cstdint>

namespace qx {

struct Qx;

// wait_key, except that CTRL+Q (with no other modifier) ends the program.
std::uint16_t wait_answer_key(Qx& qx);

}  // namespace qx
