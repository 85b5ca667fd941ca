// CTRL+Q quits from everywhere: wherever qx waits for an answer (the line editor, "Ok? Yes=Y
// or RET", the question before a copy replaces a file, a pause, the user screen) it ends the program through the normal exit, and nothing
// more of the command runs.
#include <gtest/gtest.h>

#include <string>

#include "console/keyboard_layout.hpp"
#include "core/exits.hpp"
#include "support/scenario.hpp"
#include "support/screen_text.hpp"

namespace qx::test {
namespace {

constexpr std::uint16_t kCtrlQ = 0x1011;  // the Q key, character code 0x11
constexpr std::uint16_t kScanA = 0x1D;

TEST(QuitKey, EndsTheProgramWhereverAKeyIsAwaited) {
  struct Case {
    const char* command;  // the row of the key A
    std::uint8_t shift;   // held with CTRL+Q
    bool quits;
  };
  const Case cases[] = {
      {"di $i", kCtrlBit, true},     // the editor after expansion
      {"$Idi A:\\", kCtrlBit, true},  // the editor before it
      {"ok", kCtrlBit, true},
      {"pa", kCtrlBit, true},
      {"us", kCtrlBit, true},
      {"rm $C ?", kCtrlBit, true},  // the question before a tree is removed
      {"co A:\\X.TXT A:\\SUB\\ r", kCtrlBit, true},  // the question before a copy replaces
      // SHIFT+CTRL+Q is no quit key, here as on the main screen: "ok" reads it as "no".
      {"ok", kCtrlBit | kShiftBit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Scenario s;
    s.fx.dir.write("QX.KEY", std::string("A\t*\t") + c.command + "\r\n\t\tmd NEVER\r\n");
    s.fx.dir.mkdir("SUB");
    s.fx.dir.write("X.TXT", "new");
    s.fx.dir.write("SUB/X.TXT", "old");
    ASSERT_TRUE(s.start());
    PaneState& p = s.qx->pane[s.qx->current_pane];
    for (int i = 0; i < p.entry_count; ++i) {
      if (std::string(s.qx->file_table[s.qx->current_pane][i].name) == "SUB") {
        p.cursor = static_cast<std::int16_t>(i);
      }
    }
    s.con.push_key(static_cast<std::uint16_t>(kScanA << 8 | 'a'));
    s.con.push_key(kCtrlQ, c.shift);
    const std::optional<Pass> pass = s.pass();
    if (c.quits) {
      EXPECT_EQ(pass, std::nullopt);
      EXPECT_EQ(s.exit_code, kExitNormal);
      EXPECT_TRUE(screen_contains(s.con, "qx を終了しました。"));
    } else {
      EXPECT_EQ(pass, Pass::key);
      EXPECT_FALSE(s.exit_code.has_value());
    }
    EXPECT_FALSE(std::filesystem::exists(s.fx.host("NEVER")));  // the rest never ran
    EXPECT_TRUE(std::filesystem::exists(s.fx.host("SUB")));
    EXPECT_EQ(s.fx.dir.read("SUB/X.TXT"), "old");
  }
}

}  // namespace
}  // namespace qx::test
