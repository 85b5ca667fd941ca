#include "screen/confirmation.hpp"

#include "console/console.hpp"
#include "console/keyboard_layout.hpp"
#include "core/messages.hpp"

namespace qx {
namespace {

constexpr int kScanY = 0x15;  // the Y key, whatever shift or kana state gave it

}  // namespace

bool ask_confirmation(Console& con) {
  con.put_string(msg::kMsgConfirm);
  const int scan = con.wait_key() >> 8;
  if (scan == kScanY || scan == keys::kReturn) return true;
  con.put_string(msg::kMsgLineCancel);
  return false;
}

}  // namespace qx
