/*
 * Checks what a program's output looks like in the message area of an in-memory console. The
 * helper shows the text in a window over rows 23 to 25 and joins those rows into one string, which
 * the table of outputs is compared with.
 */
#include "headers/program_output.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/memory_console.hpp"

namespace qx {
namespace {

// The message area's rows after the output, trailing blanks removed.
std::string area_after(const std::string& output) {
  MemoryConsole con;
  con.set_window(1, 23, 80, 25);
  con.goto_xy(1, 3);
  show_program_output(con, output);
  std::string rows;
  for (int row = 23; row <= 25; ++row) {
    std::string text = con.row_bytes(row);
    // A blank row gives npos, and npos + 1 wraps to 0, so the row adds just its bar.
    rows += text.substr(0, text.find_last_not_of(' ') + 1) + "|";
  }
  return rows;
}

TEST(ProgramOutput, ShowsTheLastLinesCleanInTheMessageArea) {
  const std::pair<std::string, std::string> cases[] = {
      {"one\ntwo\r\nthree\nfour\n\n", "three|four||"},
      {"one\ntwo\nthree", "one|two|three|"},
      {"ok", "||ok|"},
      {"", "|||"},
      {"\x1b[2Jbad\a\tx", "||[2Jbad x|"},               // no control byte reaches the screen
      {"\x93\x57\x8A\x4A\r\n", "|\x93\x57\x8A\x4A||"},  // 展開
      {std::string(100, 'a'), "||" + std::string(79, 'a') + "|"},
  };
  for (const auto& [output, rows] : cases) EXPECT_EQ(area_after(output), rows) << output;
}

}  // namespace
}  // namespace qx
