// What the rows of the key definition file would do wrong when their key is pressed, found
// when the file is read: a "%" without its partner (the row then runs nothing) and an
// internal command that no table has. Each is added to the configuration problems.
#pragma once

namespace qx {

struct Qx;

void check_key_rows(Qx& qx);

// Whether the command text has a "%" that opens a variable's name and no "%" closes it, read as
// the expansion reads it ("$" and the byte after it are a macro, "%%" is one "%").
bool has_lone_percent(const char* text);

}  // namespace qx
