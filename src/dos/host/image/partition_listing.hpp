// What `qx --partitions IMAGE` prints: the image's container and partition table, and for each
// partition its number, type, start, size, whether it can be a drive and its name, in UTF-8.
#pragma once

#include <string>

#include "text/cp932.hpp"

namespace qx::dos::host {

// The listing of the image at `host` into `out`; false (with `error` in words) when the file
// cannot be opened or read. Nothing is written to the image.
bool list_partitions(const std::string& host, cp932::Converter& converter, std::string& out,
                     std::string& error);

}  // namespace qx::dos::host
