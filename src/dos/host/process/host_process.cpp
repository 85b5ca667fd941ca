// The process services of the host: the environment snapshot, Ctrl-Break checking, the
// private directory test, the hand-off file and host paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "dos/dos_path.hpp"
#include "dos/host/process/host_process.hpp"
#include "dos/host/unique_fd.hpp"

extern char** environ;

namespace qx::dos {
namespace {

bool terminal_isig() {
  termios modes{};
  return isatty(0) && tcgetattr(0, &modes) == 0 && (modes.c_lflag & ISIG) != 0;
}

// Whether no one but this user (and root) can rename or replace an entry of the directories
// that lead to `dir`: each is owned by root or the user and is writable by no one else, or is
// sticky like /tmp. Otherwise another user could swap the directory for one of theirs.
bool ancestors_kept(const std::string& dir) {
  for (std::size_t slash = dir.find_last_of('/'); slash != std::string::npos && slash > 0;
       slash = dir.find_last_of('/', slash - 1)) {
    struct stat st {};
    if (stat(dir.substr(0, slash).c_str(), &st) != 0) return false;
    if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) return false;
  }
  struct stat root {};
  return stat("/", &root) == 0 && root.st_uid == 0 && (root.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The directory with every link on the way resolved.
std::string resolved(const std::string& dir) {
  char buffer[PATH_MAX];
  return realpath(dir.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

HostEnvironment process_environment() {
  HostEnvironment env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view entry(*e);
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    env.variables.emplace_back(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
  }
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) != nullptr) env.working_dir = buffer;
  return env;
}

HostProcess::HostProcess(HostEnvironment env, HostDrive& drives, cp932::Converter& conv)
    : env_(std::move(env)), drives_(drives), conv_(conv), break_checking_(terminal_isig()) {}

HostProcess::~HostProcess() = default;

const std::string* HostProcess::variable(std::string_view name) const {
  for (const auto& [key, value] : env_.variables) {
    if (key == name) return &value;
  }
  return nullptr;
}

bool HostProcess::on_host(const char* path, std::string& qualified) const {
  DosPath parsed;
  if (path == nullptr || !parse_dos_path(path, parsed)) return false;
  const int drive = parsed.drive >= 0 ? parsed.drive : table_ != nullptr ? table_->current_drive() : -1;
  if (!drives_.serves(drive)) return false;
  qualified = parsed.drive >= 0 ? std::string(path)
                                : std::string{static_cast<char>('A' + drive), ':'} + path;
  return true;
}

bool HostProcess::break_checking() { return break_checking_; }
void HostProcess::set_break_checking(bool on) { break_checking_ = on; }

Status HostProcess::on_table(const char* path) const {
  int drive = 0;
  return table_ != nullptr ? table_->drive_of(path, drive) : Status(kInvalidDrive);
}

Status HostProcess::create_private(const char* path, std::unique_ptr<File>& file) {
  if (const Status status = on_table(path); !status.ok()) return status;
  std::string qualified;
  if (!on_host(path, qualified)) return kAccessDenied;  // a disk without owners keeps nothing
  return drives_.create_private(qualified.c_str(), file);
}

Status HostProcess::host_path(const char* path, std::string& host) {
  if (const Status status = on_table(path); !status.ok()) return status;
  std::string qualified;
  if (!on_host(path, qualified)) return kAccessDenied;  // inside an image: no host path
  return drives_.host_path(qualified.c_str(), host);
}

// A program is given a host copy of the image's file (see ImageCopies).
Status HostProcess::image_host_path(const char* path, std::string& host) {
  DosPath parsed;
  std::string cwd;
  if (table_ == nullptr || !parse_dos_path(path, parsed) || parsed.parts.empty()) {
    return kAccessDenied;
  }
  const int drive = parsed.drive < 0 ? table_->current_drive() : parsed.drive;
  Status error = table_->get_current_dir(static_cast<char>('A' + drive), cwd);
  if (error != kOk) return error;
  DosPath cwd_parsed;
  std::vector<std::string> cwd_parts;
  std::vector<std::string> parts;
  if (!parse_dos_path(cwd, cwd_parsed) || !absolute_parts(cwd_parsed, {}, cwd_parts) ||
      !absolute_parts(parsed, cwd_parts, parts)) {
    return kPathNotFound;
  }
  std::string name = conv_.to_utf8(parts.empty() ? "" : parts.back(), "_");
  if (name.empty() || name == "." || name == "..") return kAccessDenied;
  const std::string* tmp = variable("TMP");
  return copies_.copy_out(*table_, dos_path_text(drive, parts), tmp ? *tmp : "", name, host);
}

Status HostProcess::check_private_dir_of(std::string_view name) {
  const std::string* value = variable(name);
  if (value == nullptr || value->size() < 2 || (*value)[0] != '/' || value->back() != '/') {
    return kPathNotFound;
  }
  int drive = 0;
  std::vector<std::string> parts;
  if (!drives_.translate_host(*value, false, drive, parts)) return kPathNotFound;
  // The name itself, not what a link there points to: without its final separators.
  const std::string dir = value->substr(0, value->find_last_not_of('/') + 1);
  if (dir.empty()) return kAccessDenied;  // the root is no one's own directory
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return kPathNotFound;
  if (S_ISLNK(st.st_mode)) return kAccessDenied;
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;
  // Owner and mode of what the name holds when opened, not of what it held a moment before.
  host::UniqueFd fd(
      ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return kAccessDenied;
  if (st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return kAccessDenied;
  // The way there, as named (a link on it lives in its parent) and as the links lead.
  const std::string real = resolved(dir);
  if (real.empty() || !ancestors_kept(dir) || !ancestors_kept(real)) return kAccessDenied;
  return kOk;
}

}  // namespace qx::dos
