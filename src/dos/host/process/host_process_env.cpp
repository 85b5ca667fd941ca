// The environment in its DOS view, and the search of a file along PATH.
#include <sys/stat.h>

#include "dos/dos_path.hpp"
#include "dos/host/process/host_process.hpp"
#include "dos/name_table.hpp"
#include "dos/host/split_list.hpp"

namespace qx::dos {

std::optional<std::string> HostProcess::get_env(std::string_view name) {
  const std::string* value = variable(name);
  if (value == nullptr) value = variable(upper_dos(name));
  if (value == nullptr) return std::nullopt;
  if (name == "PATH" || upper_dos(name) == "PATH") {
    std::string out;
    for (const std::string& dir : split_list(*value, ':')) {
      if (dir[0] != '/') continue;
      if (std::optional<std::string> dos = drives_.dos_path_of_host(dir)) {
        if (!out.empty()) out.push_back(';');
        out += *dos;
      }
    }
    return out;
  }
  if (!value->empty() && (*value)[0] == '/' && value->find(':') == std::string::npos) {
    if (std::optional<std::string> dos = dos_path_of_host(*value)) return dos;
  }
  return host::host_name_to_sjis(*value, conv_);
}

std::optional<std::string> HostProcess::dos_path_of_host(std::string_view host) {
  if (host.empty() || host[0] != '/') return std::nullopt;
  std::optional<std::string> dos = drives_.dos_path_of_host(host);
  if (dos && host.size() > 1 && host.back() == '/' && !ends_in_backslash(*dos)) {
    dos->push_back('\\');
  }
  return dos;
}

// Along PATH only: the current directory is wherever the user browses, and a tree someone else
// made must never supply the configuration.
std::optional<std::string> HostProcess::find_on_path(std::string_view name) {
  std::optional<std::string> path = get_env("PATH");
  if (!path) return std::nullopt;
  for (std::string dir : split_list(*path, ';')) {
    if (!ends_in_backslash(dir)) dir.push_back('\\');
    std::string candidate = dir + std::string(name);
    std::string host;
    std::string dos;
    struct stat st {};
    if (drives_.serves(candidate[0] - 'A') &&
        drives_.find_file(candidate.c_str(), host, st, dos) == kOk) {
      return dos;
    }
  }
  return std::nullopt;
}

}  // namespace qx::dos
