// Program start: the DOS search of the program along PATH (never the current directory), then
// its host name along the host PATH; the arguments converted, DOS path words translated to host
// paths and wildcard words expanded.
#include <sys/stat.h>
#include <unistd.h>

#include "dos/dos_path.hpp"
#include "dos/host/process/captured_program.hpp"
#include "dos/host/process/host_process.hpp"
#include "dos/host/process/program_spawn.hpp"
#include "dos/host/split_list.hpp"
#include "dos/wildcard.hpp"
#include "text/sjis.hpp"
#include "text/utf8.hpp"

namespace qx::dos {

struct HostProcess::ProgramCommand {
  std::string path;
  std::vector<std::string> argv;
  std::vector<std::string> envp;
};

namespace {

constexpr const char* kBadByte = "_";  // an argument byte that Shift-JIS cannot decode

bool executable(const std::string& host, const struct stat& st) {
  return S_ISREG(st.st_mode) && access(host.c_str(), X_OK) == 0;
}

// Position just after the last backslash (or the drive colon), 0 when there is none.
std::size_t name_start(std::string_view name) {
  std::size_t start = name.size() >= 2 && name[1] == ':' ? 2 : 0;
  for (std::size_t i = start; i < name.size(); ++i) {
    if (sjis::is_lead_byte(name[i])) {
      ++i;
    } else if (name[i] == '\\') {
      start = i + 1;
    }
  }
  return start;
}

bool is_path_word(std::string_view word) {
  bool drive = word.size() >= 2 && word[1] == ':' &&
               ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
  return drive || has_backslash(word);
}

}  // namespace

Status HostProcess::find_program(std::string_view name, std::string& found) {
  if (name.empty() || has_wildcards(name)) return kFileNotFound;
  std::size_t start = name_start(name);
  std::string base(name.substr(start));
  if (base.empty()) return kFileNotFound;
  // A directory part (a drive counts: its current directory) names the one place. A bare name
  // is looked for along PATH only, never in the current directory: that is wherever the user
  // browses, and a tree someone else made must not decide which program runs.
  std::vector<std::string> places;
  if (start > 0) {
    places.emplace_back(name.substr(0, start));
  } else if (std::optional<std::string> path = get_env("PATH")) {
    for (std::string& dir : split_list(*path, ';')) {
      places.push_back(ends_in_backslash(dir) ? dir : dir + "\\");
    }
  }
  std::vector<std::string> names = {base};
  if (base.find('.') == std::string::npos) {
    names.push_back(base + ".COM");
    names.push_back(base + ".EXE");
  }
  bool denied = false;
  for (const std::string& place : places) {
    for (const std::string& n : names) {
      std::string host;
      std::string dos;
      struct stat st {};
      std::string qualified;
      if (!on_host((place + n).c_str(), qualified) ||
          drives_.find_file(qualified.c_str(), host, st, dos) != kOk) {
        continue;
      }
      if (executable(host, st)) {
        found = host;
        return kOk;
      }
      denied = true;
    }
  }
  Status error = start == 0 ? find_host_program(base, found) : kFileNotFound;
  return error == kFileNotFound && denied ? kAccessDenied : error;
}

Status HostProcess::find_host_program(const std::string& base, std::string& found) {
  std::string utf8 = conv_.to_utf8(base, kBadByte);
  std::string lower = utf8;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::string* path_list = variable("PATH");
  if (path_list == nullptr || utf8.find('/') != std::string::npos) return kFileNotFound;
  bool denied = false;
  for (const std::string& dir : split_list(*path_list, ':')) {
    if (dir[0] != '/') continue;
    for (const std::string& n : {utf8, lower}) {
      std::string candidate = host::join_host(dir, n);
      struct stat st {};
      if (stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (executable(candidate, st)) {
        found = candidate;
        return kOk;
      }
      denied = true;
    }
  }
  return denied ? kAccessDenied : kFileNotFound;
}

bool HostProcess::host_arguments(std::string_view word, std::vector<std::string>& out) {
  return word_arguments(word, false, out);
}

// A path on an image drive reaches the host only as a copy for a program that qx starts and
// waits for (`copies`): a hand-off line runs after qx, when the copies are gone.
// An entry of the directory the program starts in is named relative to it ("./NAME"), so
// that nothing looks the path the pane showed up again.
Status HostProcess::argument_path(const char* path, bool copies, std::string& host) {
  std::string qualified;
  if (!on_host(path, qualified)) return copies ? image_host_path(path, host) : kAccessDenied;
  if (drives_.relative_argument(qualified.c_str(), host)) return kOk;
  return drives_.host_path(qualified.c_str(), host);
}

// "$F": a private copy of the file, for a program qx waits for; a host file read as it was
// listed (through the held directory, never through a link).
Status HostProcess::private_copy(const char* path, std::string& host) {
  std::string qualified;
  if (!on_host(path, qualified)) return image_host_path(path, host);
  host::UniqueFd dir, file;
  std::string name;
  const Status error = drives_.open_listed(qualified.c_str(), dir, name, file);
  if (error != kOk) return error;
  const std::string* tmp = variable("TMP");
  return copies_.copy_in(std::move(dir), name, std::move(file), tmp ? *tmp : "", host);
}

bool HostProcess::word_arguments(std::string_view word, bool copies, std::vector<std::string>& out) {
  if (!word.empty() && word[0] == kPrivateCopyWord) word.remove_prefix(1);  // not a copy here
  std::string utf8 = conv_.to_utf8(word, kBadByte);
  if (word.empty() || word[0] == '/' || word[0] == '-' || !is_path_word(word)) {
    out.push_back(std::move(utf8));
    return false;
  }
  std::string text(word);
  if (!has_wildcards(word)) {
    std::string host;
    if (argument_path(text.c_str(), copies, host) != kOk) {
      out.push_back(std::move(utf8));
      return false;
    }
    if (ends_in_backslash(word) && host.back() != '/' && host != ".") host.push_back('/');
    out.push_back(std::move(host));
    return true;
  }
  std::string dir = text.substr(0, name_start(text));
  std::size_t before = out.size();
  FindRecord r;
  if (table_ == nullptr) {
    out.push_back(std::move(utf8));
    return false;
  }
  for (Status e = table_->find_first(text.c_str(), kDirectory, r); e == kOk;
       e = table_->find_next(r)) {
    std::string match = dir + r.name;
    std::string host;
    if (r.name[0] != '.' && argument_path(match.c_str(), copies, host) == kOk) {
      out.push_back(std::move(host));
    }
  }
  if (out.size() > before) return true;
  out.push_back(std::move(utf8));
  return false;
}

Status HostProcess::prepare_program(std::string_view name, std::span<const std::string> args,
                             ProgramCommand& command) {
  std::size_t tail = 0;
  for (const std::string& a : args) {
    // A private copy's word in the line was the file's name.
    const bool copy = !a.empty() && a[0] == kPrivateCopyWord;
    tail += 1 + (copy ? a.size() - a.rfind('\\') - 1 : a.size());
  }
  if (tail > kMaxCommandTail) return kInvalidFunction;
  Status error = find_program(name, command.path);
  if (error != kOk) return error;
  command.argv = {command.path};
  for (const std::string& a : args) {
    if (!a.empty() && a[0] == kPrivateCopyWord) {
      // Without its copy the program does not start: it would have the file itself.
      std::string host;
      if ((error = private_copy(a.c_str() + 1, host)) != kOk) return error;
      command.argv.push_back(std::move(host));
      continue;
    }
    // A word not taken as a path is passed as it stands.
    (void)word_arguments(a, true, command.argv);
  }
  for (const auto& [key, value] : env_.variables) command.envp.push_back(key + "=" + value);
  drives_.settle_working_dir();
  return kOk;
}

ProgramResult HostProcess::run_program(std::string_view name, std::span<const std::string> args) {
  ProgramCommand command;
  Status error = prepare_program(name, args, command);
  ProgramResult result{error, 0};
  if (error == kOk) result = host::spawn_and_wait(command.path, command.argv, command.envp);
  copies_.bring_back();
  return result;
}

std::vector<std::string> HostProcess::kept_copies() { return copies_.take_kept(); }

ProgramResult HostProcess::run_captured(std::string_view name, std::span<const std::string> args,
                                        std::string& output, const std::function<bool()>& stop,
                                        std::uint64_t file_bytes, int deadline_ms) {
  output.clear();
  ProgramCommand command;
  Status error = prepare_program(name, args, command);
  if (error != kOk) {
    copies_.bring_back();
    return {error, 0};
  }
  if (file_bytes > 0) {
    // The limit told, in place of a value of the variable qx was given.
    const std::string prefix = std::string(host::kFileBytesVariable) + "=";
    std::erase_if(command.envp, [&](const std::string& v) { return v.starts_with(prefix); });
    command.envp.push_back(prefix + std::to_string(file_bytes));
  }
  std::string bytes;
  ProgramResult result =
      host::run_captured_program(command.path, command.argv, command.envp, bytes, stop, file_bytes,
                                 deadline_ms);
  copies_.bring_back(!result.stopped);  // a program ended half-way leaves its copies as they were
  if (result.stopped) return result;
  if (bytes.size() >= host::kMaxCapturedBytes)
    bytes.resize(bytes.size() - utf8::incomplete_tail(bytes));
  // A character Shift-JIS cannot hold is shown as the replacement.
  (void)conv_.from_utf8(bytes, output, cp932::kFullWidthQuestion);
  return result;
}

}  // namespace qx::dos
