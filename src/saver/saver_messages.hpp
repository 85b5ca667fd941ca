// The program's own texts, in Shift-JIS. Written by scripts/gen_messages.py from its
// table; each text's readable form stands beside it.
#pragma once

namespace qx::saver::msg {

// \r\nqxss スクリーンセーバー  キーを押すと戻ります\r\n
inline constexpr char kBanner[] = "\r\nqxss \203X\203N\203\212\201[\203\223\203Z\201[\203o\201[  \203L\201[\202\360\211\237\202\267\202\306\226\337\202\350\202\334\202\267\r\n";

}  // namespace qx::saver::msg
