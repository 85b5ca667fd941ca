// The program's own texts, in Shift-JIS. Written by scripts/gen_messages.py from its
// table; each text's readable form stands beside it.
#pragma once

namespace qx::msg {

// \r\nエラー :%s\r\n
inline constexpr char kFmtFatalError[] = "\r\n\203G\203\211\201[ :%s\r\n";
// キー定義ﾌｧｲﾙQX.KEYエラー :%s\n
inline constexpr char kFmtKeyFileError[] = "\203L\201[\222\350\213`\314\247\262\331QX.KEY\203G\203\211\201[ :%s\n";
// \r\nqx を終了しました。\r\n
inline constexpr char kFarewell[] = "\r\nqx \202\360\217I\227\271\202\265\202\334\202\265\202\275\201B\r\n";
// ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘを環境変数 TMP に設定してください
inline constexpr char kErrTmpNotSet[] = "\303\335\316\337\327\330\303\336\250\332\270\304\330\202\360\212\302\213\253\225\317\220\224 TMP \202\311\220\335\222\350\202\265\202\304\202\255\202\276\202\263\202\242";
// 環境変数 TMP が長過ぎます (70 ﾊﾞｲﾄまで)
inline constexpr char kErrTmpTooLong[] = "\212\302\213\253\225\317\220\224 TMP \202\252\222\267\211\337\202\254\202\334\202\267 (70 \312\336\262\304\202\334\202\305)";
// 環境変数 TMP に在るﾃﾞｨﾚｸﾄﾘの絶対パスを区切りで終えて設定してください
inline constexpr char kErrTmpNotDirectory[] = "\212\302\213\253\225\317\220\224 TMP \202\311\215\335\202\351\303\336\250\332\270\304\330\202\314\220\342\221\316\203p\203X\202\360\213\346\220\330\202\350\202\305\217I\202\246\202\304\220\335\222\350\202\265\202\304\202\255\202\276\202\263\202\242";
// 環境変数 TMP は自分所有で他人が書けないﾃﾞｨﾚｸﾄﾘ (ﾘﾝｸ不可) にしてください
inline constexpr char kErrTmpNotPrivate[] = "\212\302\213\253\225\317\220\224 TMP \202\315\216\251\225\252\217\212\227L\202\305\221\274\220l\202\252\217\221\202\257\202\310\202\242\303\336\250\332\270\304\330 (\330\335\270\225s\211\302) \202\311\202\265\202\304\202\255\202\276\202\263\202\242";
// カレントディレクトリがどのドライブにもありません (QX_DRIVES)
inline constexpr char kErrNoDriveForCurrentDir[] = "\203J\203\214\203\223\203g\203f\203B\203\214\203N\203g\203\212\202\252\202\307\202\314\203h\203\211\203C\203u\202\311\202\340\202\240\202\350\202\334\202\271\202\361 (QX_DRIVES)";
// 環境変数 QX_DRIVES の '%s' : %s
inline constexpr char kFmtDriveTableError[] = "\212\302\213\253\225\317\220\224 QX_DRIVES \202\314 '%s' : %s";
// ﾄﾞﾗｲﾌﾞ名=ﾊﾟｽ の形ではありません
inline constexpr char kDriveNotAnEntry[] = "\304\336\327\262\314\336\226\274=\312\337\275 \202\314\214`\202\305\202\315\202\240\202\350\202\334\202\271\202\361";
// 同じﾄﾞﾗｲﾌﾞ名が二度目です
inline constexpr char kDriveLetterTwice[] = "\223\257\202\266\304\336\327\262\314\336\226\274\202\252\223\361\223x\226\332\202\305\202\267";
// 絶対ﾊﾟｽではありません
inline constexpr char kDriveNotAbsolute[] = "\220\342\221\316\312\337\275\202\305\202\315\202\240\202\350\202\334\202\271\202\361";
// ﾌﾘｰｴﾘｱが無い
inline constexpr char kErrNoFreeArea[] = "\314\330\260\264\330\261\202\252\226\263\202\242";
// ｶﾚﾝﾄ
inline constexpr char kErrCurrent[] = "\266\332\335\304";
// getdiskfree
inline constexpr char kErrGetDiskFree[] = "getdiskfree";
// ﾗｲﾄｴﾗｰ
inline constexpr char kErrWrite[] = "\327\262\304\264\327\260";
// ﾘｰﾄﾞｴﾗｰ
inline constexpr char kErrRead[] = "\330\260\304\336\264\327\260";
// ｵｰﾌﾟﾝ
inline constexpr char kErrOpen[] = "\265\260\314\337\335";
// ﾌｧｲﾙ:%s\n
inline constexpr char kFmtFilePath[] = "\314\247\262\331:%s\n";
// ﾌｧｲﾙQX.KEYが無い
inline constexpr char kErrNoKeyFile[] = "\314\247\262\331QX.KEY\202\252\226\263\202\242";
// ﾌｧｲﾙQX.EXTが無い
inline constexpr char kErrNoExtFile[] = "\314\247\262\331QX.EXT\202\252\226\263\202\242";
// ﾌｧｲﾙ QX.EXT over
inline constexpr char kErrExtOver[] = "\314\247\262\331 QX.EXT over";
// QX.EXT
inline constexpr char kErrExtNoCommand[] = "QX.EXT";
// ｷｰ
inline constexpr char kReasonKey[] = "\267\260";
// 拡張子
inline constexpr char kReasonExtension[] = "\212g\222\243\216q";
// 拡張子が長い
inline constexpr char kReasonExtensionLong[] = "\212g\222\243\216q\202\252\222\267\202\242";
// 処理が無い
inline constexpr char kReasonNoCommand[] = "\217\210\227\235\202\252\226\263\202\242";
// ｵｰﾊﾞｰﾌﾛｰ
inline constexpr char kReasonOverflow[] = "\265\260\312\336\260\314\333\260";
// \r\n1ﾃﾞｨﾚｸﾄﾘのﾌｧｲﾙ数が%i個をｵｰﾊﾞｰ
inline constexpr char kFmtTooManyFiles[] = "\r\n1\303\336\250\332\270\304\330\202\314\314\247\262\331\220\224\202\252%i\214\302\202\360\265\260\312\336\260";
// \r\nﾄﾞﾗｲﾌﾞ%c は使えません！ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘにｾｯﾄします
inline constexpr char kFmtDriveUnusable[] = "\r\n\304\336\327\262\314\336%c \202\315\216g\202\246\202\334\202\271\202\361\201I\303\335\316\337\327\330\303\336\250\332\270\304\330\202\311\276\257\304\202\265\202\334\202\267";
// DIR_HEAD.QX ｵｰﾌﾟﾝ
inline constexpr char kErrDirHeadOpen[] = "DIR_HEAD.QX \265\260\314\337\335";
// \r\nｲﾒｰｼﾞが他で使用中なので変えられません (DOS ｴﾗｰ 32): %s
inline constexpr char kFmtImageHeld[] = "\r\n\262\322\260\274\336\202\252\221\274\202\305\216g\227p\222\206\202\310\202\314\202\305\225\317\202\246\202\347\202\352\202\334\202\271\202\361 (DOS \264\327\260 32): %s";
// \r\nｲﾒｰｼﾞに書き込めないので変えられません (DOS ｴﾗｰ 19): %s
inline constexpr char kFmtImageReadOnly[] = "\r\n\262\322\260\274\336\202\311\217\221\202\253\215\236\202\337\202\310\202\242\202\314\202\305\225\317\202\246\202\347\202\352\202\334\202\271\202\361 (DOS \264\327\260 19): %s";
// \r\nDIR_HEAD.QX はﾘﾝｸなので書きません
inline constexpr char kMsgDirHeadLink[] = "\r\nDIR_HEAD.QX \202\315\330\335\270\202\310\202\314\202\305\217\221\202\253\202\334\202\271\202\361";
// \r\nDIR_HEAD.QX を書けません (自分のﾌｧｲﾙでないか、書けないﾃﾞｨﾚｸﾄﾘ)
inline constexpr char kMsgDirHeadRefused[] = "\r\nDIR_HEAD.QX \202\360\217\221\202\257\202\334\202\271\202\361 (\216\251\225\252\202\314\314\247\262\331\202\305\202\310\202\242\202\251\201A\217\221\202\257\202\310\202\242\303\336\250\332\270\304\330)";
// \r\nﾄﾞﾗｲﾌﾞ%c: ﾊﾟｰﾃｨｼｮﾝ%i は %s で FAT ではありません。使えません
inline constexpr char kFmtPartitionNotFat[] = "\r\n\304\336\327\262\314\336%c: \312\337\260\303\250\274\256\335%i \202\315 %s \202\305 FAT \202\305\202\315\202\240\202\350\202\334\202\271\202\361\201B\216g\202\246\202\334\202\271\202\361";
// \r\nﾄﾞﾗｲﾌﾞ%c: ﾊﾟｰﾃｨｼｮﾝ%i (%s) はｲﾒｰｼﾞの終わりを越えています。使えません
inline constexpr char kFmtPartitionPastEnd[] = "\r\n\304\336\327\262\314\336%c: \312\337\260\303\250\274\256\335%i (%s) \202\315\262\322\260\274\336\202\314\217I\202\355\202\350\202\360\211z\202\246\202\304\202\242\202\334\202\267\201B\216g\202\246\202\334\202\271\202\361";
// \r\nﾄﾞﾗｲﾌﾞ%c: ﾊﾟｰﾃｨｼｮﾝ%i はｲﾒｰｼﾞにありません
inline constexpr char kFmtPartitionMissing[] = "\r\n\304\336\327\262\314\336%c: \312\337\260\303\250\274\256\335%i \202\315\262\322\260\274\336\202\311\202\240\202\350\202\334\202\271\202\361";
// \r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞにﾊﾟｰﾃｨｼｮﾝﾃｰﾌﾞﾙが無いのでﾊﾟｰﾃｨｼｮﾝ%i は使えません
inline constexpr char kFmtPartitionNoTable[] = "\r\n\304\336\327\262\314\336%c: \262\322\260\274\336\202\311\312\337\260\303\250\274\256\335\303\260\314\336\331\202\252\226\263\202\242\202\314\202\305\312\337\260\303\250\274\256\335%i \202\315\216g\202\246\202\334\202\271\202\361";
// \r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞに FAT ﾎﾞﾘｭｰﾑがありません。使えません
inline constexpr char kFmtImageNoVolume[] = "\r\n\304\336\327\262\314\336%c: \262\322\260\274\336\202\311 FAT \316\336\330\255\260\321\202\252\202\240\202\350\202\334\202\271\202\361\201B\216g\202\246\202\334\202\271\202\361";
// \r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞのﾎﾞﾘｭｰﾑがﾌｧｲﾙより大きいと書かれています。使えません
inline constexpr char kFmtImageTooLarge[] = "\r\n\304\336\327\262\314\336%c: \262\322\260\274\336\202\314\316\336\330\255\260\321\202\252\314\247\262\331\202\346\202\350\221\345\202\253\202\242\202\306\217\221\202\251\202\352\202\304\202\242\202\334\202\267\201B\216g\202\246\202\334\202\271\202\361";
// \r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞのﾌﾞｰﾄｾｸﾀの値が壊れています。使えません
inline constexpr char kFmtImageDamaged[] = "\r\n\304\336\327\262\314\336%c: \262\322\260\274\336\202\314\314\336\260\304\276\270\300\202\314\222l\202\252\211\363\202\352\202\304\202\242\202\334\202\267\201B\216g\202\246\202\334\202\271\202\361";
// \r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞを読めません。使えません
inline constexpr char kFmtImageUnreadable[] = "\r\n\304\336\327\262\314\336%c: \262\322\260\274\336\202\360\223\307\202\337\202\334\202\271\202\361\201B\216g\202\246\202\334\202\271\202\361";
// \r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞを読めないのでﾊﾟｰﾃｨｼｮﾝ%i は使えません
inline constexpr char kFmtPartitionUnreadable[] = "\r\n\304\336\327\262\314\336%c: \262\322\260\274\336\202\360\223\307\202\337\202\310\202\242\202\314\202\305\312\337\260\303\250\274\256\335%i \202\315\216g\202\246\202\334\202\271\202\361";
// %4i%8lukBﾌﾘｰ%5lukB/%5lukB%3i/%3iｺ
inline constexpr char kFmtStatusMarked[] = "%4i%8lukB\314\330\260%5lukB/%5lukB%3i/%3i\272";
// %4i%8lukBﾌﾘｰ        %5lukB    %3iｺ
inline constexpr char kFmtStatus[] = "%4i%8lukB\314\330\260        %5lukB    %3i\272";
// %4i%8lukBﾌﾘｰ%6lukB      %3iｺ    
inline constexpr char kFmtStatusOther[] = "%4i%8lukB\314\330\260%6lukB      %3i\272    ";
// % が無い
inline constexpr char kErrPercentMissing[] = "% \202\252\226\263\202\242";
// COM_BUF over
inline constexpr char kErrComBufOver[] = "COM_BUF over";
// COM_MAX over
inline constexpr char kErrComMaxOver[] = "COM_MAX over";
// QX_BAT.BAT ｵｰﾌﾟﾝ
inline constexpr char kErrHandOffOpen[] = "QX_BAT.BAT \265\260\314\337\335";
// qx: ﾃﾞｨﾚｸﾄﾘ %s に移れないか qx が表示していたものと違うので、ｺﾏﾝﾄﾞを実行しませんでした
inline constexpr char kFmtHandOffElsewhere[] = "qx: \303\336\250\332\270\304\330 %s \202\311\210\332\202\352\202\310\202\242\202\251 qx \202\252\225\\\216\246\202\265\202\304\202\242\202\275\202\340\202\314\202\306\210\341\202\244\202\314\202\305\201A\272\317\335\304\336\202\360\216\300\215s\202\265\202\334\202\271\202\361\202\305\202\265\202\275";
// プログラム '%s' が PATH の通ったﾃﾞｨﾚｸﾄﾘに在りません！
inline constexpr char kFmtNotOnPath[] = "\203v\203\215\203O\203\211\203\200 '%s' \202\252 PATH \202\314\222\312\202\301\202\275\303\336\250\332\270\304\330\202\311\215\335\202\350\202\334\202\271\202\361\201I";
//  実行出来ませんでした
inline constexpr char kMsgCannotRun[] = " \216\300\215s\217o\227\210\202\334\202\271\202\361\202\305\202\265\202\275";
//  終了ステータス:%i
inline constexpr char kFmtExitStatus[] = " \217I\227\271\203X\203e\201[\203^\203X:%i";
// \r\n環境変数 '%s' は設定されていません
inline constexpr char kFmtEnvNotSet[] = "\r\n\212\302\213\253\225\317\220\224 '%s' \202\315\220\335\222\350\202\263\202\352\202\304\202\242\202\334\202\271\202\361";
// QX.KEYに変な内部変数がある
inline constexpr char kMsgBadMacro[] = "QX.KEY\202\311\225\317\202\310\223\340\225\224\225\317\220\224\202\252\202\240\202\351";
// QX.KEYに変な内部コマンドがある
inline constexpr char kMsgBadCommand[] = "QX.KEY\202\311\225\317\202\310\223\340\225\224\203R\203}\203\223\203h\202\252\202\240\202\351";
// Cancel
inline constexpr char kMsgCancel[] = "Cancel";
// \r\nCancel
inline constexpr char kMsgLineCancel[] = "\r\nCancel";
//   [ Hit any key ]  
inline constexpr char kMsgHitAnyKey[] = "  [ Hit any key ]  ";
// Ok? Yes=Y or RET
inline constexpr char kMsgConfirm[] = "Ok? Yes=Y or RET";
// \r\n該当ﾌｧｲﾙありません
inline constexpr char kMsgNoFittingFile[] = "\r\n\212Y\223\226\314\247\262\331\202\240\202\350\202\334\202\271\202\361";
// \r\nｺﾏﾝﾄﾞ行が長過ぎます
inline constexpr char kMsgLineTooLong[] = "\r\n\272\317\335\304\336\215s\202\252\222\267\211\337\202\254\202\334\202\267";
// \r\nﾏｽｸが長過ぎます (15 文字まで)
inline constexpr char kMsgMaskTooLong[] = "\r\n\317\275\270\202\252\222\267\211\337\202\254\202\334\202\267 (15 \225\266\216\232\202\334\202\305)";
// Shift-JIS に無い文字は入力出来ません
inline constexpr char kMsgNoShiftJis[] = "Shift-JIS \202\311\226\263\202\242\225\266\216\232\202\315\223\374\227\315\217o\227\210\202\334\202\271\202\361";
// \r\n%s はどのﾄﾞﾗｲﾌﾞにもありません (QX_DRIVES)
inline constexpr char kFmtNotOnADrive[] = "\r\n%s \202\315\202\307\202\314\304\336\327\262\314\336\202\311\202\340\202\240\202\350\202\334\202\271\202\361 (QX_DRIVES)";
// \r\n名前を %s に切り詰めました
inline constexpr char kFmtNameCut[] = "\r\n\226\274\221O\202\360 %s \202\311\220\330\202\350\213l\202\337\202\334\202\265\202\275";
// \r\n名前は空白の前までです: %s
inline constexpr char kFmtNameEndsAtBlank[] = "\r\n\226\274\221O\202\315\213\363\224\222\202\314\221O\202\334\202\305\202\305\202\267: %s";
// \r\nﾃﾞｨｽｸｲﾒｰｼﾞの中の名前です (ﾎｽﾄの名前はありません)
inline constexpr char kMsgNoHostName[] = "\r\n\303\336\250\275\270\262\322\260\274\336\202\314\222\206\202\314\226\274\221O\202\305\202\267 (\316\275\304\202\314\226\274\221O\202\315\202\240\202\350\202\334\202\271\202\361)";
//  同じﾃﾞｨﾚｸﾄﾘ！
inline constexpr char kMsgSameDirectory[] = " \223\257\202\266\303\336\250\332\270\304\330\201I";
//  ﾌﾙﾊﾟｽで指定してください！
inline constexpr char kMsgFullPath[] = " \314\331\312\337\275\202\305\216w\222\350\202\265\202\304\202\255\202\276\202\263\202\242\201I";
//  ﾌｧｲﾙ:%s ｵｰﾌﾟﾝｴﾗｰ
inline constexpr char kFmtSourceOpenError[] = " \314\247\262\331:%s \265\260\314\337\335\264\327\260";
//  ﾌｧｲﾙ:%s が在りません
inline constexpr char kFmtSourceMissing[] = " \314\247\262\331:%s \202\252\215\335\202\350\202\334\202\271\202\361";
//  ﾃﾞｨﾚｸﾄﾘは複写出来ません！
inline constexpr char kMsgCopyDirectory[] = " \303\336\250\332\270\304\330\202\315\225\241\216\312\217o\227\210\202\334\202\271\202\361\201I";
// \r\n%s が在ります
inline constexpr char kFmtReplaceTarget[] = "\r\n%s \202\252\215\335\202\350\202\334\202\267";
//  (複写先の方が新しい！)
inline constexpr char kMsgTargetIsNewer[] = " (\225\241\216\312\220\346\202\314\225\373\202\252\220V\202\265\202\242\201I)";
// \r\n複写先 %10lu %s  複写元 %10lu %s
inline constexpr char kFmtReplaceFacts[] = "\r\n\225\241\216\312\220\346 %10lu %s  \225\241\216\312\214\263 %10lu %s";
// \r\n上書き? Y=する N=しない A=残りも全部する ESC=中止
inline constexpr char kMsgReplaceAsk[] = "\r\n\217\343\217\221\202\253? Y=\202\267\202\351 N=\202\265\202\310\202\242 A=\216c\202\350\202\340\221S\225\224\202\267\202\351 ESC=\222\206\216~";
//  ﾃﾞｨﾚｸﾄﾘ削除
inline constexpr char kMsgRemoveDirectory[] = " \303\336\250\332\270\304\330\215\355\217\234";
//  はﾘｰﾄﾞｵﾝﾘｰ属性です。
inline constexpr char kMsgReadOnly[] = " \202\315\330\260\304\336\265\335\330\260\221\256\220\253\202\305\202\267\201B";
// 削除
inline constexpr char kMsgDelete[] = "\215\355\217\234";
//  削除出来ません
inline constexpr char kMsgCannotDelete[] = " \215\355\217\234\217o\227\210\202\334\202\271\202\361";
// \r\ndel %s
inline constexpr char kFmtDeleting[] = "\r\ndel %s";
//  ｻｲｽﾞを計れません
inline constexpr char kMsgCannotMeasure[] = " \273\262\275\336\202\360\214v\202\352\202\334\202\271\202\361";
// ｺﾋﾟｰ中 %lukB/%lukB  ESCで中止
inline constexpr char kFmtCopyProgress[] = "\272\313\337\260\222\206 %lukB/%lukB  ESC\202\305\222\206\216~";
// 削除中 %luｺ  ESCで中止
inline constexpr char kFmtRemoveProgress[] = "\215\355\217\234\222\206 %lu\272  ESC\202\305\222\206\216~";
// 計測中 %luｺ %lukB  ESCで中止
inline constexpr char kFmtMeasureProgress[] = "\214v\221\252\222\206 %lu\272 %lukB  ESC\202\305\222\206\216~";
//  中止しました
inline constexpr char kMsgStopped[] = " \222\206\216~\202\265\202\334\202\265\202\275";
// \r\n中止しました (%luｺ削除済み)
inline constexpr char kFmtRemoveStopped[] = "\r\n\222\206\216~\202\265\202\334\202\265\202\275 (%lu\272\215\355\217\234\215\317\202\335)";
// ﾌｧｲﾙ:%s ｵｰﾌﾟﾝｴﾗｰ
inline constexpr char kFmtOpenError[] = "\314\247\262\331:%s \265\260\314\337\335\264\327\260";
// ｴﾗｰ
inline constexpr char kHeaderError[] = "\264\327\260";

}  // namespace qx::msg
