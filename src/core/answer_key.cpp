/*
 * Reads a key, then the shift state, and leaves through the exception of normal_exit when both
 * together make kQuitKey.
 */
#include "core/answer_key.hpp"

#include "core/exits.hpp"
#include "core/key_code.hpp"
#include "core/qx.hpp"

namespace qx {

std::uint16_t wait_answer_key(Qx& qx) {
  const std::uint16_t key = qx.con.wait_key();
  if (compose_key_code(key, qx.con.shift_state()) == kQuitKey) normal_exit(qx);
  return key;
}

}  // namespace qx
