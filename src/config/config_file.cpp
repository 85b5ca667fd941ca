/*
 * Locates and opens a configuration file, ending the program with a message on failure. The reader
 * is opened first, then its lines are read, and the read check comes last with the path that
 * opening returned.
 */
#include "config/config_file.hpp"

#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx::config {

std::string find_config_file(Qx& qx, const char* name, const char* not_found) {
  std::optional<std::string> path = qx.dos.process().find_on_path(name);
  // The dereference below relies on fatal_error not returning.
  if (!path) fatal_error(qx, not_found);
  return *path;
}

std::string open_config_file(Qx& qx, const char* name, const char* not_found,
                             dos::TextReader& reader) {
  std::string path = find_config_file(qx, name, not_found);
  if (reader.open(path.c_str()) != dos::kOk) {
    qx.con.print_formatted(msg::kFmtFilePath, path.c_str());
    fatal_error(qx, msg::kErrOpen);
  }
  return path;
}

void check_config_read(Qx& qx, const std::string& path, const dos::TextReader& reader) {
  if (!reader.failed()) return;
  qx.con.print_formatted(msg::kFmtFilePath, path.c_str());
  fatal_error(qx, msg::kErrRead);
}

}  // namespace qx::config
