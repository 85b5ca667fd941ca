/*
 * Starts a host program, waits for its end and turns the outcome into a DOS status and return
 * code. spawn_and_wait prepares a SpawnSetup, lays out the argument and environment pointers,
 * ignores interrupts, then spawns and waits; spawn_error translates a failed start, return_code_of
 * a finished program. The guard objects on its stack put the signal dispositions back and free the
 * spawn attributes on each return path.
 */
#include "dos/host/process/program_spawn.hpp"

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
    // An ignored signal stays ignored across exec, so without this set the child would inherit the
    // SIG_IGN that IgnoreInterrupts installs just before the spawn.
    posix_spawnattr_setsigdefault(&attr_, &defaults);
    posix_spawnattr_setsigmask(&attr_, &none);
    // The default set and the empty mask take effect only with their flags set here.
    posix_spawnattr_setflags(&attr_, kFlags);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  // A copy would destroy the same attributes and actions twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t* actions() { return &actions_; }
  posix_spawnattr_t* attr() { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

}  // namespace

std::uint16_t return_code_of(int status) {
  // Exit code 3 gives 0x0003: the high byte is zero after a normal exit and nonzero after a
  // signal.
  if (WIFEXITED(status)) return static_cast<std::uint16_t>(WEXITSTATUS(status) & 0xFF);
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGINT ? 0x0100 : 0x0200;
  return 0x0200;
}

// The program itself was found: a start that finds nothing is missing its interpreter or its
// loader, a program that cannot run here as a file of a wrong format cannot.
Status spawn_error(int err) {
  switch (err) {
    case ENOENT:
    case ENOEXEC:
      return kInvalidFormat;
    default:
      return dos_error(err);
  }
}

std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  // The pointers borrow from `strings`, which must stay alive and unchanged until the spawn has
  // returned.
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

IgnoreInterrupts::IgnoreInterrupts() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved_int_);
  sigaction(SIGQUIT, &ignore, &saved_quit_);
}

IgnoreInterrupts::~IgnoreInterrupts() {
  sigaction(SIGINT, &saved_int_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
}

ProgramResult spawn_and_wait(const std::string& path, const std::vector<std::string>& argv,
                             const std::vector<std::string>& envp) {
  SpawnSetup setup;
  std::vector<char*> args = c_strings(argv);
  std::vector<char*> env = c_strings(envp);
  IgnoreInterrupts ignore;
  pid_t pid = 0;
  int err = posix_spawn(&pid, path.c_str(), setup.actions(), setup.attr(), args.data(), env.data());
  if (err != 0) return {spawn_error(err), 0};
  int status = 0;
  // A handled signal can interrupt the wait; it is retried, so that the child is still reaped and
  // its status read.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {dos_error(errno), 0};
  }
  return {kOk, return_code_of(status)};
}

}  // namespace qx::dos::host
