// Header extraction: the one-line header of a file of the current pane, made from the file
// itself and stored in the header cache. Called by the idle header scan, one entry per pass.
#pragma once

namespace qx {

struct Qx;

// Makes the header of entry `index` of the current pane (an ordinary file or an LZH archive,
// neither a directory nor a volume label) and stores it in `header_cache[index]`: the header,
// or "ｴﾗｰ" when the file cannot be read. Never leaves the text empty.
void extract_header(Qx& qx, int index);

}  // namespace qx
