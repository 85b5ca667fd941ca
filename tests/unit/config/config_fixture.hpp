// A Qx on the in-memory console for the configuration readers' tests, and what they check:
// how the run ended and what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "config/line_source.hpp"
#include "console/memory_console.hpp"
#include "core/exits.hpp"
#include "core/qx.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"
#include "support/program_end.hpp"
#include "support/screen_text.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx::test {

class ConfigTest : public ::testing::Test {
 protected:
  // The exit code with which `step` ended the program, or -1 when it returned.
  static int exit_code_of(const std::function<void()>& step) { return test::exit_code_of(step); }

  // Shift-JIS bytes of UTF-8 text.
  static std::string sjis(std::string_view utf8) { return sjis_of(utf8); }

  DosFixture fixture;
  MemoryConsole con;
  ManualClock clock;
  Qx qx{fixture.dos, con, clock};
};

}  // namespace qx::test
