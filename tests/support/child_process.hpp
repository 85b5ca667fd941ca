// Runs a program as a child process with stdin from /dev/null and its standard output and
// standard error collected, optionally with a file size limit (for a write that fails or a
// signal that ends the program half-way through a file).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qx::test {

struct ChildResult {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;      // the signal that ended it, 0 after a normal end
  std::string out;
  std::string err;
};

struct ChildOptions {
  std::optional<unsigned long> file_size_limit;  // RLIMIT_FSIZE in bytes
  bool ignore_file_size_signal = false;          // SIGXFSZ ignored: a write beyond fails instead
  // How long the child may go without a byte of output before it is ended: a minute, unless a
  // test's work is known to take longer (a big file under the sanitizers on a loaded machine).
  int longest_silence_ms = 60'000;
};

// `argv[0]` is the program's path. The child is ended once it has been silent for
// `options.longest_silence_ms`.
ChildResult run_child(const std::vector<std::string>& argv, const ChildOptions& options = {});

// Runs `body` in a forked copy of the test and gives its exit code (-signal when a signal
// ended it): for a service cut short by SIGKILL half-way.
int in_child(const std::function<int()>& body);

}  // namespace qx::test
