/*
 * Runs a host program to its end, either on the inherited standard streams or with its output
 * collected through a pipe. spawn_and_wait builds the SpawnSetup, redirects it into the pipe when
 * capturing, ignores interrupts and spawns; it then drains the pipe before it waits for the child.
 * Both outcomes, a failed start and a wait status, are mapped to DOS values on the way out.
 */
#include "dos/host/program_spawn.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "dos/host/errno_map.hpp"
#include "dos/host/unique_fd.hpp"

namespace qx::dos::host {
namespace {

// Signals whose disposition the child gets back as default (qx may ignore or catch them).
constexpr std::array<int, 12> kDefaultSignals = {SIGINT,  SIGQUIT,  SIGPIPE, SIGTERM,
                                                 SIGHUP,  SIGTSTP,  SIGTTIN, SIGTTOU,
                                                 SIGCHLD, SIGWINCH, SIGUSR1, SIGUSR2};

// SIGINT and SIGQUIT ignored for the object's life.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The previous dispositions are saved, so the destructor brings back what qx had installed,
    // not the system defaults.
    sigaction(SIGINT, &ignore, &saved_int_);
    sigaction(SIGQUIT, &ignore, &saved_quit_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &saved_int_, nullptr);
    sigaction(SIGQUIT, &saved_quit_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

class SpawnSetup {
  static constexpr short kFlags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;

 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : kDefaultSignals) sigaddset(&defaults, s);
    sigset_t none;
    sigemptyset(&none);
    // Needed because exec keeps ignored signals ignored: the child would otherwise not react to
    // Ctrl-C after IgnoreInterrupts.
    posix_spawnattr_setsigdefault(&attr_, &defaults);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setflags(&attr_, kFlags);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // stdin from /dev/null, stdout and stderr into the pipe, and a session of its own, so that the
  // program has no controlling terminal to read a key from or write on (/dev/tty).
  void capture_into(int write_fd) {
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    // The duplicates do not carry close-on-exec, so descriptors 1 and 2 survive the exec while the
    // pipe's own descriptors close.
    posix_spawn_file_actions_adddup2(&actions_, write_fd, 1);
    posix_spawn_file_actions_adddup2(&actions_, write_fd, 2);
    // Setting flags replaces the earlier ones, so kFlags is repeated here to keep the signal
    // defaults and mask.
    posix_spawnattr_setflags(&attr_, kFlags | POSIX_SPAWN_SETSID);
  }
  posix_spawn_file_actions_t* actions() { return &actions_; }
  posix_spawnattr_t* attr() { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

std::vector<char*> pointers(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  // Borrowed pointers: `strings` must outlive the spawn call and not change before it.
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

int spawn_error(int err) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOEXEC:
      return kInvalidFormat;
    default:
      return dos_error(err);
  }
}

// Reads the pipe to its end, keeping the first kMaxCapturedBytes.
void drain(int fd, std::string& out) {
  char buffer[4096];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // With 65000 bytes held and 4096 read, 536 are kept; after that `keep` is 0, but reading goes
    // on so that the program does not block on a full pipe.
    std::size_t keep = std::min(static_cast<std::size_t>(n), kMaxCapturedBytes - out.size());
    out.append(buffer, keep);
  }
}

}  // namespace

std::uint16_t return_code_of(int status) {
  // Only the low byte carries an exit code: exit 3 gives 0x0003, while an end by SIGTERM gives
  // 0x0200.
  if (WIFEXITED(status)) return static_cast<std::uint16_t>(WEXITSTATUS(status) & 0xFF);
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGINT ? 0x0100 : 0x0200;
  return 0x0200;
}

ProgramResult spawn_and_wait(const std::string& path, const std::vector<std::string>& argv,
                             const std::vector<std::string>& envp, std::string* captured) {
  SpawnSetup setup;
  UniqueFd read_end;
  UniqueFd write_end;
  if (captured != nullptr) {
    captured->clear();
    int fds[2];
    // Close-on-exec keeps the child from holding stray pipe ends beside its stdout and stderr.
    if (pipe2(fds, O_CLOEXEC) != 0) return {dos_error(errno), 0};
    read_end.reset(fds[0]);
    write_end.reset(fds[1]);
    setup.capture_into(write_end.get());
  }
  std::vector<char*> args = pointers(argv);
  std::vector<char*> env = pointers(envp);
  IgnoreInterrupts ignore;
  pid_t pid = 0;
  int err = posix_spawn(&pid, path.c_str(), setup.actions(), setup.attr(), args.data(), env.data());
  // The parent's write end must go before draining: while it is open, the read never reports the
  // end of the pipe.
  write_end.reset();
  if (err != 0) return {spawn_error(err), 0};
  // Drained before the wait, since a program that fills the pipe would block and never exit. The
  // end comes only when every holder of the write end has closed it, including processes the
  // program started.
  if (captured != nullptr) drain(read_end.get(), *captured);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {dos_error(errno), 0};
  }
  return {kOk, return_code_of(status)};
}

}  // namespace qx::dos::host
