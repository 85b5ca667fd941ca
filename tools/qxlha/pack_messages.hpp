// The texts of the packing command (UTF-8, written on standard error like the others).
#pragma once

namespace qxlha::msg {

// Formats with %s places, filled in order: first the archive's or file's name, then, in kFmtCreate
// and kFmtRead alone, the error's text. A caller must pass as many strings as the format has
// places.
inline constexpr const char* kFmtArchiveExists = "書庫 %s は既にあります (置き換えるには -f)";
inline constexpr const char* kFmtCreate = "書庫 %s が作れません: %s";
inline constexpr const char* kFmtRead = "%s: 読めません: %s";
inline constexpr const char* kFmtNoShiftJis = "%s: 名前を Shift-JIS で表せないので入れません";
inline constexpr const char* kFmtNameTooLong = "%s: 名前が長すぎるので入れません";
// write_member keeps sizes in 32 bits, so 4294967295 bytes is the most a member can hold.
inline constexpr const char* kFmtTooLarge = "%s: 4 GiB 以上のﾌｧｲﾙは入れません";
inline constexpr const char* kFmtNotPlain = "%s: 普通のﾌｧｲﾙでもﾃﾞｨﾚｸﾄﾘでもないので入れません";
inline constexpr const char* kFmtLinkSkipped = "%s: ﾘﾝｸは入れません";
inline constexpr const char* kFmtTooDeep = "%s: ﾃﾞｨﾚｸﾄﾘが深すぎるので入れません";
inline constexpr const char* kFmtChanged = "%s: 読む間に変わりました";
inline constexpr const char* kFmtNotArchive = "%s は LZH 書庫として読めないので追加しません";
inline constexpr const char* kFmtNothingPacked = "書庫 %s に入れるﾌｧｲﾙがありません";

}  // namespace qxlha::msg
