#!/usr/bin/env python3
"""Writes src/core/messages.hpp: the program's own texts as Shift-JIS byte strings.

The table below is the source; run this script after changing it. The header keeps each
text's readable form as a comment. With --check it writes nothing and fails when a header
differs from what the table gives: the test build.MessagesMatchTheirTable runs it so."""
import pathlib
import sys

MESSAGES = [
    # Start-up and exits.
    ("kFmtFatalError", "\r\nエラー :%s\r\n"),
    ("kFmtKeyFileError", "キー定義ﾌｧｲﾙQX.KEYエラー :%s\n"),
    ("kFarewell", "\r\nqx を終了しました。\r\n"),
    ("kErrTmpNotSet", "ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘを環境変数 TMP に設定してください"),
    ("kErrTmpTooLong", "環境変数 TMP が長過ぎます (70 ﾊﾞｲﾄまで)"),
    ("kErrTmpNotDirectory", "環境変数 TMP に在るﾃﾞｨﾚｸﾄﾘの絶対パスを区切りで終えて設定してください"),
    ("kErrTmpNotPrivate", "環境変数 TMP は自分所有で他人が書けないﾃﾞｨﾚｸﾄﾘ (ﾘﾝｸ不可) にしてください"),
    ("kErrNoDriveForCurrentDir", "カレントディレクトリがどのドライブにもありません (QX_DRIVES)"),
    ("kFmtDriveTableError", "環境変数 QX_DRIVES の '%s' : %s"),
    ("kDriveNotAnEntry", "ﾄﾞﾗｲﾌﾞ名=ﾊﾟｽ の形ではありません"),
    ("kDriveLetterTwice", "同じﾄﾞﾗｲﾌﾞ名が二度目です"),
    ("kDriveNotAbsolute", "絶対ﾊﾟｽではありません"),
    ("kErrTmpOnNoDrive", "環境変数 TMP がどのﾄﾞﾗｲﾌﾞにもありません (QX_DRIVES のﾄﾞﾗｲﾌﾞ表)"),
    ("kErrNoFreeArea", "ﾌﾘｰｴﾘｱが無い"),
    ("kErrCurrent", "ｶﾚﾝﾄ"),
    ("kErrGetDiskFree", "getdiskfree"),
    ("kErrWrite", "ﾗｲﾄｴﾗｰ"),
    ("kErrRead", "ﾘｰﾄﾞｴﾗｰ"),
    ("kErrOpen", "ｵｰﾌﾟﾝ"),
    ("kFmtFilePath", "ﾌｧｲﾙ:%s\n"),
    # Configuration files.
    ("kFmtConfigProblem", "%s の %i 行目: %s"),
    ("kFmtConfigFileProblem", "%s: %s"),
    ("kFmtConfigWhere", "%s の %i 行目:\r\n"),
    ("kFmtConfigProblemCount", "\r\n設定ﾌｧｲﾙの誤りは %i 件です (QX.BAT --check-config で一覧)"),
    ("kFmtConfigNoProblem", "%s: 誤りはありません"),
    ("kFmtReasonUnknownKey", "知らないｷｰ名 '%s' なので、この行は使いません"),
    ("kFmtReasonUnknownCommand", "変な内部コマンド '%s' がある"),
    ("kReasonPercentAlone", "対になる % が無いので、このｷｰは何もしません"),
    ("kReasonExtRule", "規則の形が変です (拡張子 ﾓｰﾄﾞ ｽｷｯﾌﾟ ﾗﾍﾞﾙ)"),
    ("kReasonExtRuleLong", "拡張子が長いので使いません"),
    ("kErrNoKeyFile", "ﾌｧｲﾙQX.KEYが無い"),
    ("kErrNoExtFile", "ﾌｧｲﾙQX.EXTが無い"),
    ("kErrExtOver", "ﾌｧｲﾙ QX.EXT over"),
    ("kErrExtNoCommand", "QX.EXT"),
    ("kReasonKey", "ｷｰ"),
    ("kReasonExtension", "拡張子"),
    ("kReasonExtensionLong", "拡張子が長い"),
    ("kReasonNoCommand", "処理が無い"),
    ("kReasonOverflow", "ｵｰﾊﾞｰﾌﾛｰ"),
    # Panes and description files.
    ("kFmtTooManyFiles", "\r\n1ﾃﾞｨﾚｸﾄﾘのﾌｧｲﾙ数が%i個をｵｰﾊﾞｰ"),
    ("kFmtDriveUnusable", "\r\nﾄﾞﾗｲﾌﾞ%c は使えません！ﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘにｾｯﾄします"),
    ("kErrDirHeadOpen", "DIR_HEAD.QX ｵｰﾌﾟﾝ"),
    ("kFmtImageHeld", "\r\nｲﾒｰｼﾞが他で使用中なので変えられません (DOS ｴﾗｰ 32): %s"),
    ("kFmtImageReadOnly", "\r\nｲﾒｰｼﾞに書き込めないので変えられません (DOS ｴﾗｰ 19): %s"),
    ("kFmtThroughLink",
     "\r\nﾘﾝｸを通る道なので変えません (ﾘﾝｸ先はﾄﾞﾗｲﾌﾞにするか中に入って): %s"),
    ("kMsgDirHeadLink", "\r\nDIR_HEAD.QX はﾘﾝｸなので書きません"),
    ("kMsgDirHeadRefused",
     "\r\nDIR_HEAD.QX を書けません (自分のﾌｧｲﾙでないか、書けないﾃﾞｨﾚｸﾄﾘ)"),
    ("kMsgDirHeadUnread", "\r\nDIR_HEAD.QX を読めないので書きません (今の説明が消えてしまう)"),
    ("kMsgNoDescription", "\r\nｼｽﾃﾑﾌｧｲﾙ、ﾎﾞﾘｭｰﾑﾗﾍﾞﾙ、DIR_HEAD.QX には説明を付けられません"),
    ("kMsgDescriptionCut", "\r\n説明は 67 ﾊﾞｲﾄまでなので後ろを切りました"),
    # Drives on partitions of disk images that cannot be used (drive, partition, type).
    ("kFmtPartitionNotFat", "\r\nﾄﾞﾗｲﾌﾞ%c: ﾊﾟｰﾃｨｼｮﾝ%i は %s で FAT ではありません。使えません"),
    ("kFmtPartitionPastEnd", "\r\nﾄﾞﾗｲﾌﾞ%c: ﾊﾟｰﾃｨｼｮﾝ%i (%s) はｲﾒｰｼﾞの終わりを越えています。使えません"),
    ("kFmtPartitionMissing", "\r\nﾄﾞﾗｲﾌﾞ%c: ﾊﾟｰﾃｨｼｮﾝ%i はｲﾒｰｼﾞにありません"),
    ("kFmtPartitionNoTable", "\r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞにﾊﾟｰﾃｨｼｮﾝﾃｰﾌﾞﾙが無いのでﾊﾟｰﾃｨｼｮﾝ%i は使えません"),
    ("kFmtImageNoVolume", "\r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞに FAT ﾎﾞﾘｭｰﾑがありません。使えません"),
    ("kFmtImageTooLarge", "\r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞのﾎﾞﾘｭｰﾑがﾌｧｲﾙより大きいと書かれています。使えません"),
    ("kFmtImageDamaged", "\r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞのﾌﾞｰﾄｾｸﾀの値が壊れています。使えません"),
    ("kFmtDriveMissing", "\r\nﾄﾞﾗｲﾌﾞ%c: %s がありません。使えません"),
    ("kFmtDriveBlankAtEnd", "\r\nﾄﾞﾗｲﾌﾞ%c: QX_DRIVES のﾊﾟｽ '%s' は空白で終わっています。使えません"),
    ("kFmtDriveBadPartition",
     "\r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞ %s の後のﾊﾟｰﾃｨｼｮﾝ番号 '%s' が変です (1 から 999)。使えません"),
    ("kFmtDriveNotDirectory", "\r\nﾄﾞﾗｲﾌﾞ%c: %s はﾃﾞｨﾚｸﾄﾘでもｲﾒｰｼﾞでもありません。使えません"),
    ("kFmtDriveNoAccess", "\r\nﾄﾞﾗｲﾌﾞ%c: %s を読めません。使えません"),
    ("kFmtDriveNotInTable", "\r\nﾄﾞﾗｲﾌﾞ%c: は QX_DRIVES にありません"),
    ("kFmtImageUnreadable", "\r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞを読めません。使えません"),
    ("kFmtPartitionUnreadable", "\r\nﾄﾞﾗｲﾌﾞ%c: ｲﾒｰｼﾞを読めないのでﾊﾟｰﾃｨｼｮﾝ%i は使えません"),
    # Drives on partitions that overlap, only read (drive, partition, the other partition).
    ("kFmtPartitionOverlaps", "\r\nﾄﾞﾗｲﾌﾞ%c: ﾊﾟｰﾃｨｼｮﾝ%i はﾊﾟｰﾃｨｼｮﾝ%i と重なっているので読むだけです"),
    ("kFmtPartitionOverTable",
     "\r\nﾄﾞﾗｲﾌﾞ%c: ﾊﾟｰﾃｨｼｮﾝ%i はﾊﾟｰﾃｨｼｮﾝﾃｰﾌﾞﾙと重なっているので読むだけです"),
    # Title and status area.
    ("kFmtStatusMarked", "%4i%8lukBﾌﾘｰ%5lukB/%5lukB%3i/%3iｺ"),
    ("kFmtStatus", "%4i%8lukBﾌﾘｰ        %5lukB    %3iｺ"),
    ("kFmtStatusOther", "%4i%8lukBﾌﾘｰ%6lukB      %3iｺ    "),
    # Commands and external programs.
    ("kErrPercentMissing", "% が無い"),
    ("kErrComBufOver", "COM_BUF over"),
    ("kErrComMaxOver", "COM_MAX over"),
    ("kErrHandOffOpen", "QX_BAT.BAT ｵｰﾌﾟﾝ"),
    ("kFmtHandOffElsewhere", "qx: ﾃﾞｨﾚｸﾄﾘ %s に移れないか qx が表示していたものと違うので、ｺﾏﾝﾄﾞを実行しませんでした"),
    ("kFmtNotOnPath", "プログラム '%s' が PATH の通ったﾃﾞｨﾚｸﾄﾘに在りません！"),
    ("kMsgCannotRun", " 実行出来ませんでした"),
    ("kFmtCopyKept", "\r\n変更したｺﾋﾟｰを元のﾌｧｲﾙに書き戻せないので残しました: %s"),
    ("kFmtExitStatus", " 終了ステータス:%i"),
    ("kFmtEnvNotSet", "\r\n環境変数 '%s' は設定されていません"),
    ("kMsgBadMacro", "QX.KEYに変な内部変数がある"),
    ("kMsgBadCommand", "QX.KEYに変な内部コマンドがある"),
    ("kMsgCancel", "Cancel"),
    ("kMsgLineCancel", "\r\nCancel"),
    ("kMsgHitAnyKey", "  [ Hit any key ]  "),
    ("kMsgConfirm", "Ok? Yes=Y or RET"),
    ("kMsgNoFittingFile", "\r\n該当ﾌｧｲﾙありません"),
    ("kMsgLineTooLong", "\r\nｺﾏﾝﾄﾞ行が長過ぎます"),
    ("kMsgMaskTooLong", "\r\nﾏｽｸが長過ぎます (15 文字まで)"),
    ("kMsgNoShiftJis", "Shift-JIS に無い文字は入力出来ません"),
    ("kFmtNotOnADrive", "\r\n%s はどのﾄﾞﾗｲﾌﾞにもありません (QX_DRIVES)"),
    ("kFmtNameCut", "\r\n名前を %s に切り詰めました"),
    ("kFmtNameEndsAtBlank", "\r\n名前は空白の前までです: %s"),
    ("kMsgRenameNoNewName", "\r\n新しい名前がありません (re 今の名前 新しい名前)"),
    ("kMsgRenameNoNames", "\r\n改名するﾌｧｲﾙと新しい名前がありません (re 今の名前 新しい名前)"),
    ("kMsgNoHostName", "\r\nﾃﾞｨｽｸｲﾒｰｼﾞの中の名前です (ﾎｽﾄの名前はありません)"),
    # File operations.
    ("kMsgSameDirectory", " 同じﾃﾞｨﾚｸﾄﾘ！"),
    ("kMsgFullPath", " ﾌﾙﾊﾟｽで指定してください！"),
    ("kFmtSourceOpenError", " ﾌｧｲﾙ:%s ｵｰﾌﾟﾝｴﾗｰ"),
    ("kFmtSourceMissing", " ﾌｧｲﾙ:%s が在りません"),
    ("kFmtSourceNotAsListed", " ﾌｧｲﾙ:%s は表示の後でﾘﾝｸか別のﾌｧｲﾙに変わったので複写しません"),
    ("kMsgCopyDirectory", " ﾃﾞｨﾚｸﾄﾘは複写出来ません！"),
    # The question before a copy replaces a file: the target, both files' sizes and dates.
    ("kFmtReplaceTarget", "\r\n%s が在ります"),
    ("kMsgTargetIsNewer", " (複写先の方が新しい！)"),
    ("kFmtReplaceFacts", "\r\n複写先 %10lu %s  複写元 %10lu %s"),
    ("kMsgReplaceAsk", "\r\n上書き? Y=する N=しない A=残りも全部する ESC=中止"),
    ("kMsgRemoveDirectory", " ﾃﾞｨﾚｸﾄﾘ削除"),
    ("kMsgReadOnly", " はﾘｰﾄﾞｵﾝﾘｰ属性です。"),
    ("kMsgDelete", "削除"),
    ("kMsgCannotDelete", " 削除出来ません"),
    ("kFmtDeleting", "\r\ndel %s"),
    ("kMsgCannotMeasure", " ｻｲｽﾞを計れません"),
    ("kFmtCopyProgress", "ｺﾋﾟｰ中 %lukB/%lukB  ESCで中止"),
    ("kFmtRemoveProgress", "削除中 %luｺ  ESCで中止"),
    ("kFmtMeasureProgress", "計測中 %luｺ %lukB  ESCで中止"),
    ("kMsgStopped", " 中止しました"),
    ("kFmtRemoveStopped", "\r\n中止しました (%luｺ削除済み)"),
    # File headers.
    ("kFmtOpenError", "ﾌｧｲﾙ:%s ｵｰﾌﾟﾝｴﾗｰ"),
    ("kHeaderError", "ｴﾗｰ"),
]

# The screen saver's texts: qxss reaches nothing of qx but the console, so they have a header
# of their own beside it.
SAVER_MESSAGES = [
    ("kBanner", "\r\nqxss スクリーンセーバー  キーを押すと戻ります\r\n"),
]


def escape(text: str) -> str:
    out = []
    for b in text.encode("cp932"):
        c = chr(b)
        if c == "\r":
            out.append("\\r")
        elif c == "\n":
            out.append("\\n")
        elif c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= b < 0x7F:
            out.append(c)
        else:
            out.append("\\%03o" % b)
    return "".join(out)


def header_text(namespace: str, table) -> str:
    lines = [
        "// The program's own texts, in Shift-JIS. Written by scripts/gen_messages.py from its",
        "// table; each text's readable form stands beside it.",
        "#pragma once",
        "",
        f"namespace {namespace} {{",
        "",
    ]
    for name, text in table:
        readable = text.replace("\r", "\\r").replace("\n", "\\n")
        lines.append(f"// {readable}")
        lines.append(f'inline constexpr char {name}[] = "{escape(text)}";')
    lines += ["", f"}}  // namespace {namespace}", ""]
    return "\n".join(lines)


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    headers = [
        (root / "src/core/messages.hpp", header_text("qx::msg", MESSAGES)),
        (root / "src/saver/saver_messages.hpp", header_text("qx::saver::msg", SAVER_MESSAGES)),
    ]
    if sys.argv[1:] == ["--check"]:
        stale = [path for path, text in headers
                 if not path.exists() or path.read_text(encoding="utf-8") != text]
        for path in stale:
            print(f"{path.relative_to(root)} differs from the table of scripts/gen_messages.py:"
                  " run the script", file=sys.stderr)
        return 1 if stale else 0
    for path, text in headers:
        path.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
