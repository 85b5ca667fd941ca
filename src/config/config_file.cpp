#include "config/config_file.hpp"

#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx::config {

void open_config_file(Qx& qx, const char* name, const char* not_found, dos::TextReader& reader) {
  std::optional<std::string> path = qx.dos.find_on_path(name);
  if (!path) fatal_error(qx, not_found);
  if (reader.open(path->c_str()) != dos::kOk) {
    qx.con.print_formatted(msg::kFmtFilePath, path->c_str());
    fatal_error(qx, msg::kErrOpen);
  }
}

}  // namespace qx::config
