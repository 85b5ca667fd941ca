// `qx --check-config`: QX.KEY and QX.EXT read as qx reads them when it starts, found along the
// same PATH, on no terminal; what they hold that qx cannot take, one text a problem.
#pragma once

#include <string>
#include <vector>

namespace qx {

struct Qx;

struct ConfigCheck {
  std::vector<std::string> lines;  // Shift-JIS, no line breaks: each problem, or each file found whole
  bool problems = false;
};

ConfigCheck check_config(Qx& qx);

}  // namespace qx
