/*
 * Checks that restore_title_text leaves 62 bytes of Shift-JIS text starting with "qx ".
 */
#include "core/title_text.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "core/qx.hpp"
#include "console/memory_console.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx {
namespace {

TEST(TitleText, RestoresSixtyTwoBytesNamingQx) {
  test::DosFixture fx;
  MemoryConsole con;
  test::ManualClock clock;
  Qx qx(fx.dos, con, clock);
  restore_title_text(qx);
  // Counted before the conversion, since the UTF-8 text can have another length.
  EXPECT_EQ(std::strlen(qx.title_text.data()), 62u);
  cp932::IconvConverter conv;
  std::string title = conv.to_utf8(qx.title_text.data(), "?");
  EXPECT_EQ(title.rfind("qx ", 0), 0u) << title;
  // "?" is what to_utf8 was given for unconvertible bytes.
  EXPECT_EQ(title.find('?'), std::string::npos);
}

}  // namespace
}  // namespace qx
