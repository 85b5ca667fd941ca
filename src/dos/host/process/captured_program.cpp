#include "dos/host/process/captured_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <chrono>

#include "dos/host/errno_map.hpp"
#include "dos/host/process/program_spawn.hpp"
#include "dos/host/unique_fd.hpp"

namespace qx::dos::host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitCheckMs = 50;  // how often the program's end is looked at while it runs
constexpr long kEndPollUs = 250;  // how often the end of what is left is looked at
constexpr int kMaxChildren = 512;  // children handled in one round (the rest in the next)
constexpr int kKillRounds = 1000;  // rounds of SIGKILL at most (each reaps what it killed)

// The process group of the captured program while it runs (its leader's pid), else 0. One of
// the few process-wide values: the signal handlers that end qx must reach it.
volatile sig_atomic_t running_group = 0;

// Everything below runs in signal handlers too: system calls only, no allocation.

void sleep_us(long us) {
  timespec t{0, us * 1000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long>(t.tv_sec) * 1000L + t.tv_nsec / 1000000L;
}

// "/proc/<pid>/task/<pid>/children" into `out` (room for 64 bytes).
void children_path(pid_t pid, char* out) {
  char digits[16];
  int n = 0;
  for (auto v = static_cast<unsigned long>(pid); n == 0 || v > 0; v /= 10) {
    digits[n++] = static_cast<char>('0' + v % 10);
  }
  char* p = out;
  auto put = [&p](const char* text) {
    while (*text != '\0') *p++ = *text++;
  };
  auto put_pid = [&] {
    for (int i = n - 1; i >= 0; --i) *p++ = digits[i];
  };
  put("/proc/");
  put_pid();
  put("/task/");
  put_pid();
  put("/children");
  *p = '\0';
}

// The children of this process (its own and those it inherited as subreaper), at most
// kMaxChildren of them: their number.
int list_children(pid_t* out) {
  char path[64];
  children_path(getpid(), path);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[4096];
  int count = 0;
  long value = -1;
  while (count < kMaxChildren) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && count < kMaxChildren; ++i) {
      if (buffer[i] >= '0' && buffer[i] <= '9') {
        value = (value < 0 ? 0 : value * 10) + (buffer[i] - '0');
      } else if (value >= 0) {
        out[count++] = static_cast<pid_t>(value);
        value = -1;
      }
    }
  }
  if (value >= 0 && count < kMaxChildren) out[count++] = static_cast<pid_t>(value);
  close(fd);
  return count;
}

// Sends `sig` to the program's group and to each child other than the program (and to the
// group each of them leads: a child that began a session of its own leads one). The children
// other than the program that have ended are reaped; their number that are left.
int signal_rest(pid_t program, int sig) {
  kill(-program, sig);
  pid_t children[kMaxChildren];
  const int count = list_children(children);
  int left = 0;
  for (int i = 0; i < count; ++i) {
    const pid_t c = children[i];
    if (c == program) continue;
    kill(-c, sig);
    kill(c, sig);
    if (waitpid(c, nullptr, WNOHANG) != c) ++left;
  }
  return left;
}

bool program_ended(pid_t program) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == program;
}

// Waits until the program has ended, without reaping it.
void wait_program_ended(pid_t program) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOWAIT) < 0 &&
         errno == EINTR) {
  }
}

// Ends the program and everything it started, also what left its group or its session (qx
// inherits that as subreaper): SIGTERM, up to kEndGraceMs to end, then SIGKILL, round after round
// until no child is left but the program itself, which is left to its caller to reap. It has
// ended on return: a signal handler that ends qx next leaves nothing running behind it, however
// long the killed program takes to be scheduled and die.
void end_all(pid_t program) {
  const long grace_end = now_ms() + kEndGraceMs;
  int left = signal_rest(program, SIGTERM);
  while ((left > 0 || !program_ended(program)) && now_ms() < grace_end) {
    sleep_us(kEndPollUs);
    left = signal_rest(program, SIGTERM);
  }
  for (int round = 0; round < kKillRounds; ++round) {
    kill(-program, SIGKILL);
    kill(program, SIGKILL);
    pid_t children[kMaxChildren];
    const int count = list_children(children);
    bool others = false;
    for (int i = 0; i < count; ++i) {
      const pid_t c = children[i];
      if (c == program) continue;
      others = true;
      kill(-c, SIGKILL);
      kill(c, SIGKILL);
      while (waitpid(c, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    if (!others) break;
  }
  wait_program_ended(program);
}

// In the child, between fork and execve: async-signal-safe calls only. Never returns.
[[noreturn]] void start_child(pid_t parent, int out_fd, int error_fd, char* const* argv,
                              char* const* envp, const char* path, std::uint64_t file_bytes) {
  setsid();
  if (file_bytes > 0) {
    const rlimit limit{static_cast<rlim_t>(file_bytes), static_cast<rlim_t>(file_bytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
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
// deadline, or until `stop` answers true. Once the program has ended, what it left running is
// ended, so that nothing it started keeps running or keeps the pipe open.
Collected collect(pid_t pid, int fd, std::string& out, const std::function<bool()>& stop,
                  int deadline_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(deadline_ms);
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
    if (!ended && program_ended(pid)) {
      ended = true;
      end_all(pid);  // the leader is not reaped yet: the group is still this one
    }
  }
  return Collected::whole;
}

// The started program and everything it starts: while it runs qx is their subreaper, so that what
// leaves the program's group or session still comes back to qx; all of it is ended and the
// program reaped however the wait ends, an exception included.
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
    end_all(pid_);
    running_group = 0;  // before the reaping: its pid may be another process's afterwards
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    prctl(PR_SET_CHILD_SUBREAPER, 0);  // a program run on the terminal may leave a daemon
    return status;
  }

 private:
  pid_t pid_;
};

}  // namespace

void end_captured_program() {
  const pid_t group = running_group;
  if (group > 0) end_all(group);
}

ProgramResult run_captured_program(const std::string& path, const std::vector<std::string>& argv,
                                   const std::vector<std::string>& envp, std::string& captured,
                                   const std::function<bool()>& stop, std::uint64_t file_bytes,
                                   int deadline_ms) {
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
  // From before the start: a child of the program that ends before the program is watched comes
  // back to qx too.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t pid = fork();
  if (pid < 0) {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    return {dos_error(errno), 0};
  }
  if (pid == 0) {
    start_child(parent, out_write.get(), error_write.get(), args.data(), env.data(), path.c_str(),
                file_bytes);
  }
  RunningGroup group(pid);
  out_write.reset();
  error_write.reset();
  const int err = exec_error(error_read.get());
  // At the deadline, or stopped: the group is killed below.
  const Collected collected =
      err == 0 ? collect(pid, out_read.get(), captured, stop, deadline_ms) : Collected::whole;
  const int status = group.end();
  if (err != 0) return {spawn_error(err), 0};
  if (collected == Collected::stopped) {
    captured.clear();
    return {kOk, return_code_of(status), true};
  }
  return {kOk, return_code_of(status)};
}

}  // namespace qx::dos::host
