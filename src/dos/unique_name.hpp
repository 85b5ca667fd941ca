// The name of a file that a drive makes where it must find a free one (a temporary file, a copy
// before it takes its place): "QX", six hexadecimal digits and ".$$$", a legal 8.3 name on every
// drive. Each try (`serial`) from one `seed` gives another name, far from the last, so that two
// programs that try at once rarely meet twice.
#pragma once

#include <string>

namespace qx::dos {

// Tries before a directory counts as one where no name can be made (82).
inline constexpr int kUniqueTries = 64;

std::string unique_name(unsigned seed, unsigned serial);

}  // namespace qx::dos
