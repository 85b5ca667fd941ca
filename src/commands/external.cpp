#include "commands/external.hpp"

#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {

// Programs are not started yet: such a line answers as an unknown command does.
Flow run_external(Qx& qx, char* /*line*/) {
  qx.con.put_string(msg::kMsgBadCommand);
  return Flow::next;
}

}  // namespace qx
