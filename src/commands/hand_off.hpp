// The batch hand-off: "!" lines written to the hand-off file for the launcher to run, with a
// restart line that starts the program again where the user left it.
//
// The launcher runs the file with the POSIX shell, so the file is a shell script: LF line ends,
// UTF-8 text, the ";;" comment cut from every "!" line. Each word of a line that names a DOS path
// becomes its host path (a wildcard its matching paths), single-quoted; every other span that
// the expansion inserted (a macro's text, a %NAME% value) is single-quoted too, so nothing taken
// from a tree or the environment is ever read as shell syntax. The bytes the user wrote, in the
// key file or the editor, are the user's own shell text. The file begins by changing to the
// current directory, where the commands of the lines ran on DOS; the restart line keeps its DOS
// words, each single-quoted. The file is created new and private: never through a link, never
// over an existing file.
#pragma once

#include <string>

namespace qx {

struct Qx;

// The name of the hand-off file in the temporary directory.
inline constexpr char kHandOffName[] = "qx_bat.bat";

// Writes line `n` of the command and the "!" lines after it to the hand-off file, then the
// restart line, and ends the program with exit code 99. A file that cannot be created ends it
// with "QX_BAT.BAT ｵｰﾌﾟﾝ", a failed write or close with "ﾗｲﾄｴﾗｰ" (the partial file removed).
[[noreturn]] void hand_off_to_batch(Qx& qx, int n);

// The ten characters of the restart line's option words, "-o____ -s0" filled from the display
// options and the sort mode: "-oU_D_ -s1".
std::string restart_options(const Qx& qx);

}  // namespace qx
