// What an extraction program that was ended left in a directory (TMP): its temporary files;
// and the copy temporary files a run of qx that was ended outright left, which its journal there
// lists.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "dos/host/copy_temps.hpp"
#include "dos/host/errno_map.hpp"
#include "dos/host/process/host_process.hpp"
#include "dos/host/image/image_copies.hpp"
#include "dos/host/unique_fd.hpp"

namespace qx::dos {
namespace {

// The name qxlha gives a member while it writes it: ".qxlha-<pid>-<n>"; its pid, or 0.
pid_t writer_of(std::string_view name) {
  constexpr std::string_view kPrefix = ".qxlha-";
  if (name.substr(0, kPrefix.size()) != kPrefix) return 0;
  name.remove_prefix(kPrefix.size());
  long pid = 0;
  std::size_t i = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 0x7FFFFFFF; ++i) {
    pid = pid * 10 + (name[i] - '0');
  }
  if (i == 0 || i + 1 >= name.size() || name[i] != '-') return 0;
  for (std::size_t j = i + 1; j < name.size(); ++j) {
    if (name[j] < '0' || name[j] > '9') return 0;
  }
  return pid > 0 && pid < 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

// Whether a process of that pid runs (one of another user counts: it may be anyone's).
bool runs(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

Status HostProcess::remove_leftovers(const char* dir) {
  std::string host;
  Status status = host_path(dir, host);
  if (!status.ok()) return status;
  host::UniqueFd fd(::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return host::dos_error(errno);
  DIR* listing = fdopendir(::dup(fd.get()));
  if (listing == nullptr) return host::dos_error(errno);
  while (const dirent* e = readdir(listing)) {
    const int journal_owner = host::copy_journal_owner(e->d_name);
    if (journal_owner > 0 && journal_owner != getpid() && !runs(journal_owner)) {
      host::sweep_copy_journal(fd.get(), e->d_name);
      continue;
    }
    const pid_t pid = writer_of(e->d_name);
    if (pid == 0 || runs(pid)) continue;
    struct stat st {};
    if (fstatat(fd.get(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    (void)unlinkat(fd.get(), e->d_name, 0);  // gone already, or not ours to remove: it stays
  }
  closedir(listing);
  host::sweep_program_copies(fd.get());
  host::keep_copy_journal_in(fd.get());
  return kOk;
}

}  // namespace qx::dos
