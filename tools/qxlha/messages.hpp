// The program's texts and how they are written. They go to the host's standard error (and the
// list to standard output), so they are UTF-8; qx shows what the program writes in its message
// area.
#pragma once

#include <string>
#include <string_view>

namespace qxlha {

namespace msg {
inline constexpr const char* kUsage =
    "使い方: qxlha e 書庫 ﾃﾞｨﾚｸﾄﾘ ﾒﾝﾊﾞ...  ﾒﾝﾊﾞを大文字の 8.3 の名前で取り出す\n"
    "        qxlha x 書庫 ﾃﾞｨﾚｸﾄﾘ         全部をﾃﾞｨﾚｸﾄﾘごと取り出す\n"
    "        qxlha l 書庫                  ﾒﾝﾊﾞの一覧\n"
    "        qxlha a [-0|-1|-2] [-f|-u] 書庫 ﾌｧｲﾙ...\n"
    "                ﾌｧｲﾙとﾃﾞｨﾚｸﾄﾘ(中身ごと)を -lh5- で新しい書庫にする\n"
    "                (-0 -2: ﾍｯﾀﾞのﾚﾍﾞﾙ, 既定は 1; -f: 既にある書庫を置き換える;\n"
    "                 -u: 既にある書庫のﾒﾝﾊﾞの後に加える)\n";
inline constexpr const char* kFmtArchiveOpen = "書庫 %s が開けません: %s";
inline constexpr const char* kFmtNoMembers = "書庫 %s にﾒﾝﾊﾞがありません";
inline constexpr const char* kFmtDestOpen = "ﾃﾞｨﾚｸﾄﾘ %s が開けません: %s";
inline constexpr const char* kFmtNot83 = "%s は 8.3 のﾌｧｲﾙ名ではありません";
inline constexpr const char* kFmtNotInArchive = "ﾒﾝﾊﾞ %s が書庫にありません";
inline constexpr const char* kFmtBothTaken = "%s: %s も %s も既にあるので取り出しません";
inline constexpr const char* kFmtExists = "%s: 既にあるので上書きしません";
inline constexpr const char* kFmtWrite = "%s: 書けません: %s";
inline constexpr const char* kFmtCorrupt = "%s: ﾃﾞｰﾀが壊れています";
inline constexpr const char* kFmtMethod = "%s: 圧縮法 %s は展開できません";
inline constexpr const char* kFmtUpwardName = "%s: ﾃﾞｨﾚｸﾄﾘの外を指す名前なので取り出しません";
inline constexpr const char* kFmtControlName = "%s: 制御文字の入った名前なので取り出しません";
inline constexpr const char* kFmtLink = "%s: ﾘﾝｸは取り出しません";
inline constexpr const char* kFmtThroughLink = "%s: ﾘﾝｸを通る名前なので取り出しません";
inline constexpr const char* kFmtFileInTheWay =
    "%s: ﾃﾞｨﾚｸﾄﾘの名前が既にﾌｧｲﾙの名前なので取り出しません";
inline constexpr const char* kFmtDirInTheWay =
    "%s: 既に同じ名前のﾃﾞｨﾚｸﾄﾘがあるので取り出しません";
inline constexpr const char* kFmtMakeDir = "%s: ﾃﾞｨﾚｸﾄﾘが作れません: %s";
inline constexpr const char* kNoName = "名前の無いﾒﾝﾊﾞは取り出しません";
inline constexpr const char* kListHeading =
    "    ORIGINAL       PACKED METHOD ATTR DATE             NAME\n";
}  // namespace msg

// Writes "qxlha: ", the formatted text and a line end on standard error. The arguments are
// texts already made printable.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Host text as it may be written on a terminal: UTF-8 whose control characters (C0, DEL and
// C1) and invalid bytes become '?'.
std::string printable(std::string_view text);

}  // namespace qxlha
