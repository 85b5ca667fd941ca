#include "dos/host/captured_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "dos/host/errno_map.hpp"
#include "dos/host/program_spawn.hpp"
#include "dos/host/unique_fd.hpp"

namespace qx::dos::host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitCheckMs = 50;  // how often the program's end is looked at while it runs

// The process group of the captured program while it runs (its leader's pid), else 0. One of
// the few process-wide values: the signal handlers that end qx must reach it.
volatile sig_atomic_t running_group = 0;

// In the child, between fork and execve: async-signal-safe calls only. Never returns.
[[noreturn]] void start_child(pid_t parent, int out_fd, int error_fd, char* const* argv,
                              char* const* envp, const char* path) {
  setsid();
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);  // qx ended before the line above
  int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null < 0 || dup2(null, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(out_fd, 2) < 0) _exit(127);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int s = 1; s < NSIG; ++s) sigaction(s, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(path, argv, envp);
  int err = errno;
  [[maybe_unused]] ssize_t n = write(error_fd, &err, sizeof err);
  _exit(127);
}

// The errno of a failed execve, 0 once it succeeded (the close-on-exec pipe reached its end).
int exec_error(int error_fd) {
  int err = 0;
  while (true) {
    ssize_t n = read(error_fd, &err, sizeof err);
    if (n < 0 && errno == EINTR) continue;
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
  }
}

bool has_ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// One read from the pipe, the first kMaxCapturedBytes kept; false at its end.
bool read_some(int fd, std::string& out) {
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  std::size_t keep = std::min(static_cast<std::size_t>(n), kMaxCapturedBytes - out.size());
  out.append(buffer, keep);
  return true;
}

enum class Collected { whole, deadline, stopped };

// Reads the output until the program has ended and its output has reached its end, until the
// deadline, or until `stop` answers true. Once the program has ended, what is left of its group
// is killed, so that nothing it started keeps running or keeps the pipe open.
Collected collect(pid_t pid, int fd, std::string& out, const std::function<bool()>& stop) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kCapturedDeadlineMs);
  const int check_ms = stop ? kStopCheckMs : kExitCheckMs;
  bool open = true;
  bool ended = false;
  while (open || !ended) {
    if (stop && stop()) return Collected::stopped;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Collected::deadline;
    const int wait = static_cast<int>(std::min<long>(left.count(), check_ms));
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, open ? 1 : 0, wait) > 0 && !read_some(fd, out)) open = false;
    if (!ended && has_ended(pid)) {
      ended = true;
      kill(-pid, SIGKILL);  // the leader is not reaped yet: the group is still this one
    }
  }
  return Collected::whole;
}

// The started program's process group: whatever is left of it is killed and the program reaped
// however the wait ends, an exception included.
class RunningGroup {
 public:
  explicit RunningGroup(pid_t pid) : pid_(pid) { running_group = pid; }
  ~RunningGroup() {
    if (pid_ > 0) (void)end();
  }
  RunningGroup(const RunningGroup&) = delete;
  RunningGroup& operator=(const RunningGroup&) = delete;

  // The wait status of the program.
  int end() {
    kill(-pid_, SIGKILL);  // the leader is ended or a zombie: the group is still this one
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    running_group = 0;
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
};

}  // namespace

void end_captured_program() {
  const pid_t group = running_group;
  if (group > 0) kill(-group, SIGKILL);
}

ProgramResult run_captured_program(const std::string& path, const std::vector<std::string>& argv,
                                   const std::vector<std::string>& envp, std::string& captured,
                                   const std::function<bool()>& stop) {
  captured.clear();
  int out[2];
  int error[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {dos_error(errno), 0};
  UniqueFd out_read(out[0]);
  UniqueFd out_write(out[1]);
  if (pipe2(error, O_CLOEXEC) != 0) return {dos_error(errno), 0};
  UniqueFd error_read(error[0]);
  UniqueFd error_write(error[1]);
  std::vector<char*> args = c_strings(argv);
  std::vector<char*> env = c_strings(envp);
  IgnoreInterrupts ignore;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return {dos_error(errno), 0};
  if (pid == 0) {
    start_child(parent, out_write.get(), error_write.get(), args.data(), env.data(), path.c_str());
  }
  RunningGroup group(pid);
  out_write.reset();
  error_write.reset();
  const int err = exec_error(error_read.get());
  // At the deadline, or stopped: the group is killed below.
  const Collected collected =
      err == 0 ? collect(pid, out_read.get(), captured, stop) : Collected::whole;
  const int status = group.end();
  if (err != 0) return {spawn_error(err), 0};
  if (collected == Collected::stopped) {
    captured.clear();
    return {kOk, return_code_of(status), true};
  }
  return {kOk, return_code_of(status)};
}

}  // namespace qx::dos::host
