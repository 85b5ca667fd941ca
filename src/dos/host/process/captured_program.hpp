// A program that runs on qx's own screen (the archive extractor): stdin from /dev/null, stdout
// and stderr into a pipe, in a session and process group of its own with no terminal. It has a
// deadline; at the deadline, when it ends, and on every way qx ends that qx sees, it ends whole:
// its process group and every descendant that left it (qx is the subreaper of what the program
// starts while it runs), SIGTERM first and SIGKILL after a short grace, so that nothing it
// started is left running.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dos/dos.hpp"

namespace qx::dos::host {

// The environment variable that tells a captured program the most bytes a file it writes may
// hold, when its caller set a limit.
inline constexpr const char* kFileBytesVariable = "QX_FILE_BYTES";
// How long what is left of a captured program has to end after SIGTERM before SIGKILL.
inline constexpr int kEndGraceMs = 100;
// How often the caller's stop question is asked while the program runs.
inline constexpr int kStopCheckMs = 5;
// The most output kept; the rest is read and dropped.
inline constexpr std::size_t kMaxCapturedBytes = 64 * 1024;

// Runs the program (`argv` and `envp` as it gets them) and waits for it, at most `deadline_ms`;
// its output (host bytes) goes into `captured`. A program killed at the deadline ends
// by a signal (return code word 0x0200). `stop`, when given, is asked every kStopCheckMs; when
// it answers true the program's group is ended and the result is `stopped`. `file_bytes`, when
// not 0, is the file size limit (RLIMIT_FSIZE) of the program and of everything it starts.
ProgramResult run_captured_program(const std::string& path, const std::vector<std::string>& argv,
                                   const std::vector<std::string>& envp, std::string& captured,
                                   const std::function<bool()>& stop = {},
                                   std::uint64_t file_bytes = 0,
                                   int deadline_ms = kCapturedDeadlineMs);

// Ends the captured program that is running, if any, with everything it started.
// Async-signal-safe: the terminal's signal handlers call it on their way out. (When qx itself is
// killed, the program gets SIGKILL from the kernel as its parent dies; what it started in a
// session of its own is then beyond reach.)
void end_captured_program();

}  // namespace qx::dos::host
