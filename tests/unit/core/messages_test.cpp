/*
 * Converts the message constants from Shift-JIS to UTF-8 and compares them with readable literals,
 * so that a wrong byte in a message shows up as a wrong character.
 */
#include "core/messages.hpp"

#include <gtest/gtest.h>

#include "text/cp932.hpp"

namespace qx {
namespace {

// The texts are written as Shift-JIS bytes; these are what they must read as.
TEST(Messages, AreTheSystemsTextsInShiftJis) {
  struct Case {
    const char* sjis;
    const char* utf8;
  };
  // The match is exact: half-width and full-width kana differ, and the padding spaces, line ends
  // and printf conversions such as %8lu count as well.
  const Case cases[] = {
      {msg::kFmtFatalError, "\r\nエラー :%s\r\n"},
      {msg::kFmtKeyFileError, "キー定義ﾌｧｲﾙQX.KEYエラー :%s\n"},
      {msg::kErrTmpNotSet, "ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘを環境変数 TMP に設定してください"},
      {msg::kErrNoFreeArea, "ﾌﾘｰｴﾘｱが無い"},
      {msg::kErrNoKeyFile, "ﾌｧｲﾙQX.KEYが無い"},
      {msg::kErrNoExtFile, "ﾌｧｲﾙQX.EXTが無い"},
      {msg::kErrExtOver, "ﾌｧｲﾙ QX.EXT over"},
      {msg::kReasonExtensionLong, "拡張子が長い"},
      {msg::kReasonNoCommand, "処理が無い"},
      {msg::kFmtTooManyFiles, "\r\n1ﾃﾞｨﾚｸﾄﾘのﾌｧｲﾙ数が%i個をｵｰﾊﾞｰ"},
      {msg::kFmtDriveUnusable, "\r\nﾄﾞﾗｲﾌﾞ%c は使えません！ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘにｾｯﾄします"},
      {msg::kFmtStatusMarked, "%4i%8lukBﾌﾘｰ%5lukB/%5lukB%3i/%3iｺ"},
      {msg::kFmtStatus, "%4i%8lukBﾌﾘｰ        %5lukB    %3iｺ"},
      {msg::kFmtStatusOther, "%4i%8lukBﾌﾘｰ%6lukB      %3iｺ    "},
      {msg::kFmtNotOnPath, "プログラム '%s' が PATH の通ったﾃﾞｨﾚｸﾄﾘに在りません！"},
      {msg::kFmtExitStatus, " 終了ステータス:%i"},
      {msg::kFmtOpenError, "ﾌｧｲﾙ:%s ｵｰﾌﾟﾝｴﾗｰ"},
      {msg::kHeaderError, "ｴﾗｰ"},
      {msg::kErrTmpTooLong, "環境変数 TMP が長過ぎます (70 ﾊﾞｲﾄまで)"},
      {msg::kFarewell, "\r\nqx を終了しました。\r\n"},
  };
  cp932::Converter conv;
  // The second argument is U+FFFD in UTF-8. None of the expected texts holds it, so a message in
  // which it turned up would fail.
  for (const Case& c : cases) EXPECT_EQ(conv.to_utf8(c.sjis, "\xEF\xBF\xBD"), c.utf8);
}

}  // namespace
}  // namespace qx
