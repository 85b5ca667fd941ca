// How a test sees the program end: the exit code a step ended it with (the ProgramEnd that
// unwinds to main), and the user's own end of a program in a terminal (CTRL+Q, exit code 0).
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "core/exits.hpp"

namespace qx::test {

// What exit_code_of gives for a step that returned.
inline constexpr int kReturned = -1;

// The exit code with which `step` ended the program, or kReturned when it returned.
inline int exit_code_of(const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
  return kReturned;
}

// Ends qx in the terminal as a user does (CTRL+Q) and expects its normal end: exited, code 0.
// The status, for what else a test asks of it.
template <class Terminal>
auto quit_normally(Terminal& term) {
  term.send("\x11");  // CTRL+Q
  const auto status = term.wait_exit();
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  return status;
}

}  // namespace qx::test
