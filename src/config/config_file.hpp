// Finding and opening a configuration file: in the current directory, then along PATH.
#pragma once

#include "dos/text_file.hpp"

namespace qx {
struct Qx;
}

namespace qx::config {

// Opens `name` for text-mode reading into `reader`. Not found: fatal error `not_found`;
// found but not opened: its path, then the fatal error "ｵｰﾌﾟﾝ".
void open_config_file(Qx& qx, const char* name, const char* not_found, dos::TextReader& reader);

}  // namespace qx::config
