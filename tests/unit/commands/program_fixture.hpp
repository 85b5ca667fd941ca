// A Qx on drive A: (a fresh temporary tree) and the in-memory console, with a command buffer
// filled by hand as the expansion fills it, and small real programs to run.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "commands/command_lines.hpp"
#include "console/memory_console.hpp"
#include "core/exits.hpp"
#include "core/qx.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"
#include "support/program_end.hpp"

namespace qx::test {

// In a line given to set_lines, the bytes between kIn and kOut are marked as inserted by the
// expansion (the markers themselves are not stored).
inline constexpr char kIn = '\x01';
inline constexpr char kOut = '\x02';
inline std::string ins(std::string_view text) { return kIn + std::string(text) + kOut; }

class CommandTest : public ::testing::Test {
 protected:
  CommandTest() {
    fx.dir.mkdir("bin");
    fx.set_path(fx.host("bin") + ":/usr/bin:/bin");
    std::strcpy(qx.tmp_dir, "A:\\TMP\\");
    std::strcpy(qx.current_dir, "A:\\");
  }

  // Fills com_buf with `lines` as the expansion would.
  void set_lines(std::initializer_list<std::string_view> lines) {
    CommandBuffer& b = qx.com_buf;
    b.text.fill('\0');
    b.inserted.fill(false);
    std::size_t at = 0;
    b.line_count = 0;
    for (std::string_view line : lines) {
      b.lines[static_cast<std::size_t>(b.line_count++)] = static_cast<std::int16_t>(at);
      bool inside = false;
      for (char c : line) {
        if (c == kIn || c == kOut) {
          inside = c == kIn;
          continue;
        }
        b.inserted[at] = inside;
        b.text[at++] = c;
      }
      b.text[at++] = '\0';
    }
    b.text[at] = '\0';
  }

  // A shell script in A:\BIN\ (host name in lower case, found as NAME along PATH).
  void program(const std::string& name, const std::string& body) {
    std::filesystem::path p = fx.dir.write("bin/" + name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
  }

  // Runs the lines; the exit code when they ended the program, else -1 (and `request` holds
  // what they asked of key dispatch).
  int run() {
    return exit_code_of([this] { request = run_command_lines(qx); });
  }

  PostCommand request = PostCommand::nothing;

  std::string program_name() const { return qx.last_program_name.data(); }

  DosFixture fx;
  MemoryConsole con;
  ManualClock clock;
  Qx qx{fx.dos, con, clock};
};

}  // namespace qx::test
