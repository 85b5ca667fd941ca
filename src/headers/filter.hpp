// Making a header from a sample: the text filter, and the raw first line of extension mode 1.
// Both read only the bytes the sample holds, and both finish the header (never empty, at most
// 67 bytes).
#pragma once

#include "headers/header_buffer.hpp"
#include "headers/sample.hpp"

namespace qx {

// The filtered beginning of the text: control characters and runs of blanks become one blank,
// decorations and line drawing vanish, repeated punctuation shrinks to one, a lone word
// character before a line end is left out. When the position is at the sample's first byte, a
// first line holding "ダウン" is passed over.
void filter_text(Sample& sample, HeaderBuffer& header);

// The bytes as they stand up to the first control character, a TAB taken as a blank.
void copy_raw_line(Sample& sample, HeaderBuffer& header);

}  // namespace qx
