#include "app/check_config.hpp"

#include <cstdio>
#include <functional>

#include "commands/key_rows_check.hpp"
#include "config/ext_file.hpp"
#include "config/key_file.hpp"
#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

// Reads one file; its problems, or the error that would have ended qx, go into `check`.
void check_file(Qx& qx, const std::function<void()>& read, std::string Qx::*file,
                ConfigCheck& check) {
  bool ended = false;
  qx.end_text.clear();
  try {
    read();
  } catch (const ProgramEnd&) {
    ended = true;
  }
  const std::string& path = qx.*file;
  int found = 0;
  bool ending_found = false;
  for (const ConfigProblem& problem : qx.config_problems.of(path)) {
    const std::string text = config_problem_text(problem);
    check.lines.push_back(text);
    ending_found = ending_found || text == qx.end_text;
    ++found;
  }
  if (ended && !ending_found) {  // an error of the file as a whole, or no file at all
    check.lines.push_back(path.empty() ? qx.end_text : config_problem_text({path, 0, qx.end_text}));
    ++found;
  }
  if (found > 0) {
    check.problems = true;
  } else {
    char text[512];
    std::snprintf(text, sizeof text, msg::kFmtConfigNoProblem, path.c_str());
    check.lines.push_back(text);
  }
}

}  // namespace

ConfigCheck check_config(Qx& qx) {
  ConfigCheck check;
  check_file(
      qx,
      [&] {
        read_key_file(qx);
        check_key_rows(qx);
      },
      &Qx::key_file, check);
  check_file(qx, [&] { read_ext_file(qx); }, &Qx::ext_file, check);
  return check;
}

}  // namespace qx
