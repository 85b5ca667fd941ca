#include "new_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qxlha {
namespace {

constexpr std::array<int, 6> kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ};
constexpr int kNameTries = 1000;

// The temporary file that a signal must remove: written only with these signals blocked.
struct Pending {
  volatile sig_atomic_t set = 0;
  int dir_fd = -1;
  char name[64] = {};
};
Pending pending;

void on_ending_signal(int sig) {
  if (pending.set) unlinkat(pending.dir_fd, pending.name, 0);
  signal(sig, SIG_DFL);
  raise(sig);
}

// Blocks the ending signals for its life.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// Renames without replacing; where the file system cannot, a hard link and an unlink do it.
int rename_new(int dir_fd, const char* from, const char* to) {
  if (renameat2(dir_fd, from, dir_fd, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (linkat(dir_fd, from, dir_fd, to, 0) != 0) return errno;
  unlinkat(dir_fd, from, 0);
  return 0;
}

}  // namespace

NewFile::NewFile(int dir_fd, mode_t mode) : dir_fd_(dir_fd) {
  SignalsHeld held;
  for (int n = 0; n < kNameTries; ++n) {
    std::snprintf(pending.name, sizeof pending.name, ".qxlha-%ld-%d", static_cast<long>(getpid()),
                  n);
    int fd =
        openat(dir_fd, pending.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (fd >= 0) {
      file_.reset(fd);
      temporary_ = pending.name;
      pending.dir_fd = dir_fd;
      pending.set = 1;
      return;
    }
    if (errno != EEXIST) break;
  }
  error_ = errno;
}

NewFile::~NewFile() {
  if (temporary_.empty()) return;
  SignalsHeld held;
  unlinkat(dir_fd_, temporary_.c_str(), 0);
  forget_temporary();
}

int NewFile::publish(const std::string& name) {
  if (temporary_.empty()) return EBADF;
  // A write that fails only at the close must not give the file its name.
  if (file_.valid() && close(file_.release()) != 0) return errno;
  SignalsHeld held;
  int result = rename_new(dir_fd_, temporary_.c_str(), name.c_str());
  if (result == 0) forget_temporary();
  return result;
}

int NewFile::replace(const std::string& name) {
  if (temporary_.empty()) return EBADF;
  if (file_.valid() && close(file_.release()) != 0) return errno;
  SignalsHeld held;
  if (renameat(dir_fd_, temporary_.c_str(), dir_fd_, name.c_str()) != 0) return errno;
  forget_temporary();
  return 0;
}

void NewFile::forget_temporary() {
  temporary_.clear();
  pending.set = 0;
}

void remove_temporary_on_signals() {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  for (int s : kEndingSignals) {
    struct sigaction old {};
    // A signal ignored by whoever started the program stays ignored.
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

}  // namespace qxlha
