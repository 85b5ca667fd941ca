// A program that runs on qx's own screen (the archive extractor): stdin from /dev/null, stdout
// and stderr into a pipe, in a session and process group of its own with no terminal. It has a
// deadline; at the deadline, when it ends, and on every way qx ends, its process group is ended,
// so that nothing it started is left running.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dos/dos.hpp"

namespace qx::dos::host {

// How long a captured program may run before its process group is killed.
inline constexpr int kCapturedDeadlineMs = 5000;
// How often the caller's stop question is asked while the program runs.
inline constexpr int kStopCheckMs = 5;
// The most output kept; the rest is read and dropped.
inline constexpr std::size_t kMaxCapturedBytes = 64 * 1024;

// Runs the program (`argv` and `envp` as it gets them) and waits for it, at most until the
// deadline; its output (host bytes) goes into `captured`. A program killed at the deadline ends
// by a signal (return code word 0x0200). `stop`, when given, is asked every kStopCheckMs; when
// it answers true the program's group is ended and the result is `stopped`.
ProgramResult run_captured_program(const std::string& path, const std::vector<std::string>& argv,
                                   const std::vector<std::string>& envp, std::string& captured,
                                   const std::function<bool()>& stop = {});

// Kills the process group of the captured program that is running, if any. Async-signal-safe:
// the terminal's signal handlers call it on their way out. (When qx itself is killed, the
// program gets SIGKILL from the kernel as its parent dies.)
void end_captured_program();

}  // namespace qx::dos::host
