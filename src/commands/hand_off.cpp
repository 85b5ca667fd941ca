#include "commands/hand_off.hpp"

namespace qx {

// The hand-off file is not written yet: a "!" line does nothing.
void hand_off_to_batch(Qx& /*qx*/, int /*n*/) {}

}  // namespace qx
