// Whether a sample is text at all: a file whose first bytes are not text gets a description of
// its kind as its header, and an archive member whose bytes are not text leaves the member list
// as the archive's header.
#pragma once

#include "headers/sample.hpp"

namespace qx {

// The bytes from the read position on (already converted when they were UTF-8 text) hold a
// NUL, or more than one byte in ten that the text filter would drop as control characters or
// broken double-byte characters, or show as nonsense (DEL, the bytes no character uses). An
// empty sample is text.
bool is_binary_sample(const Sample& sample);

}  // namespace qx
