// Finding and opening a configuration file: along PATH only, never in the current directory
// (a browsed tree's own QX.KEY or QX.EXT would decide what runs).
#pragma once

#include <string>

#include "dos/text_file.hpp"

namespace qx {
struct Qx;
}

namespace qx::config {

// The DOS path of the configuration file `name`, found as every reader of it finds it. Not
// found: fatal error `not_found`.
std::string find_config_file(Qx& qx, const char* name, const char* not_found);

// Opens `name` for text-mode reading into `reader` and returns its path. Not found: fatal
// error `not_found`; found but not opened: its path, then the fatal error "ｵｰﾌﾟﾝ".
std::string open_config_file(Qx& qx, const char* name, const char* not_found,
                             dos::TextReader& reader);

// After the lines: a read that failed before the end of the file is no end of the file (the
// rest of the configuration would be lost unseen): its path, then the fatal error "ﾘｰﾄﾞｴﾗｰ".
void check_config_read(Qx& qx, const std::string& path, const dos::TextReader& reader);

}  // namespace qx::config
