#include "screen/confirmation.hpp"

#include "console/keyboard_layout.hpp"
#include "core/answer_key.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

constexpr int kScanY = 0x15;  // the Y key, whatever shift or kana state gave it

}  // namespace

bool ask_confirmation(Qx& qx) {
  qx.con.put_string(msg::kMsgConfirm);
  const int scan = wait_answer_key(qx) >> 8;
  if (scan == kScanY || scan == keys::kReturn) return true;
  qx.con.put_string(msg::kMsgLineCancel);
  return false;
}

}  // namespace qx
