// Starting a host program directly (posix_spawn, no shell) and waiting for it, with SIGINT and
// SIGQUIT ignored meanwhile as system() does; the child gets the default dispositions back.
#pragma once

#include <string>
#include <vector>

#include "dos/dos.hpp"

namespace qx::dos::host {

// The most output run_captured keeps; the rest is read and dropped.
inline constexpr std::size_t kMaxCapturedBytes = 64 * 1024;

// `argv` and `envp` ("NAME=value") as the program gets them. With `captured`, stdin is
// /dev/null, stdout and stderr go into *captured (at most kMaxCapturedBytes, host bytes) and the
// program runs in a session of its own (no controlling terminal); otherwise all three are
// inherited.
ProgramResult spawn_and_wait(const std::string& path, const std::vector<std::string>& argv,
                             const std::vector<std::string>& envp, std::string* captured);

// The DOS return code word of a wait status: the exit code, 0x0100 for SIGINT, 0x0200 for any
// other signal.
std::uint16_t return_code_of(int status);

}  // namespace qx::dos::host
