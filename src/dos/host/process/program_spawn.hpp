// Starting a host program directly (posix_spawn, no shell) on the terminal and waiting for it,
// with SIGINT and SIGQUIT ignored meanwhile as system() does; the child gets the default
// dispositions back.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

#include "dos/dos.hpp"

namespace qx::dos::host {

// `argv` and `envp` ("NAME=value") as the program gets them; stdin, stdout and stderr are
// inherited.
ProgramResult spawn_and_wait(const std::string& path, const std::vector<std::string>& argv,
                             const std::vector<std::string>& envp);

// The DOS return code word of a wait status: the exit code, 0x0100 for SIGINT, 0x0200 for any
// other signal.
std::uint16_t return_code_of(int status);

// The DOS error of a failed start (errno of posix_spawn or execve).
Status spawn_error(int err);

// NUL-terminated pointers to the strings, then a null pointer, as execve takes them.
std::vector<char*> c_strings(const std::vector<std::string>& strings);

// SIGINT and SIGQUIT ignored for the object's life, as system() does while it waits.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts();
  ~IgnoreInterrupts();
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

}  // namespace qx::dos::host
