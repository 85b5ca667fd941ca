/*
 * Runs a program with its output caught in pipes, or a function in a forked copy of the test. For
 * a program, the parent gives up its write ends, reads both pipes together until they end or fall
 * silent, and only then reaps the child and turns its wait status into an exit code or a signal.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace qx::test {
namespace {

// Reads both pipes to their ends (or until neither gave anything for `silence_ms`) into the two
// texts.
bool drain(int out_fd, int err_fd, int silence_ms, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds = {pollfd{out_fd, POLLIN, 0}, pollfd{err_fd, POLLIN, 0}};
  std::array<std::string*, 2> texts = {&out, &err};
  int open_count = 2;
  while (open_count > 0) {
    // The limit starts afresh at each poll, so it bounds the gap between outputs and not the whole
    // run: with 60000 ms, a child that prints every 50 seconds is not cut off.
    if (poll(fds.data(), fds.size(), silence_ms) <= 0) return false;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        // poll skips a negative descriptor, so an ended pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  return true;
}

[[noreturn]] void exec_child(char* const* argv, int out_fd, int err_fd,
                             const ChildOptions& options) {
  int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  dup2(null_fd, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  if (options.file_size_limit) {
    rlimit limit{*options.file_size_limit, *options.file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // An ignored signal stays ignored across execv, so the default is set explicitly too.
  signal(SIGXFSZ, options.ignore_file_size_signal ? SIG_IGN : SIG_DFL);
  execv(argv[0], argv);
  _exit(127);
}

}  // namespace

ChildResult run_child(const std::vector<std::string>& argv, const ChildOptions& options) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int out_pipe[2];
  int err_pipe[2];
  ChildResult result;
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return result;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) exec_child(args.data(), out_pipe[1], err_pipe[1], options);
  // While the parent holds a write end, the pipe cannot reach its end and drain would wait out the
  // silence.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (!drain(out_pipe[0], err_pipe[0], options.longest_silence_ms, result.out, result.err)) {
    kill(pid, SIGKILL);
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

int in_child(const std::function<int()>& body) {
  const pid_t pid = fork();
  // _exit skips the exit handlers and stdio buffers copied from the test. Only the low 8 bits of
  // the value arrive: 256 reads as 0.
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace qx::test
