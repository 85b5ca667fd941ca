// The hand-off run as the launcher runs it: the shell executes exactly the "!" lines written
// (host paths and inserted spans quoted, the user's own text as shell text), then the restart
// line starts qx again through QX.BAT with both panes on the entries they were on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "commands/command_lines.hpp"
#include "console/memory_console.hpp"
#include "core/exits.hpp"
#include "core/qx.hpp"
#include "e2e/harness/drive_env.hpp"
#include "e2e/harness/pty_terminal.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"
#include "support/program_end.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

class HandOffRun : public ::testing::Test {
 protected:
  HandOffRun() {
    fx.dir.write("README.TXT", "readme\r\n");
    fx.dir.write("WEIRD/$(touch P1)", "1");
    fx.dir.write("WEIRD/a;touch P2", "2");
    fx.dir.write("WEIRD/it's", "3");
    fx.dir.mkdir("WEIRD/x`touch P3`");
    fx.dir.write("config/qx/QX.KEY", "; nothing bound\r\n");
    fx.dir.write("config/qx/QX.EXT", "*LHA e\r\n");
    fs::path record = fx.dir.write("bin/RECORD",
                                   "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done"
                                   " >> \"$OUT\"\n");
    fs::permissions(record, fs::perms::owner_all);
    fx.rebuild();
    std::strcpy(qx.tmp_dir, "A:\\TMP\\");
  }

  // The DOS name that the directory search gives the host name `host` in A:\WEIRD\.
  std::string dos_name_of(const std::string& host) {
    dos::FindRecord r;
    for (qx::dos::Status e = fx.dos.find_first("A:\\WEIRD\\*.*", dos::kDirectory, r); e.ok();
         e = fx.dos.find_next(r)) {
      std::string path;
      if (fx.dos.process().host_path((std::string("A:\\WEIRD\\") + r.name).c_str(), path).ok() &&
          path == fx.host("WEIRD/" + host)) {
        return r.name;
      }
    }
    return {};
  }

  void pane(int p, const char* path, const std::string& name_ext) {
    PaneState& s = qx.pane[static_cast<std::size_t>(p)];
    std::strcpy(s.path, path);
    s.entry_count = 1;
    FileEntry& e = qx.file_table[static_cast<std::size_t>(p)][0];
    const std::size_t dot = name_ext.find('.');
    std::strcpy(e.name, name_ext.substr(0, dot).c_str());
    std::strcpy(e.ext, dot == std::string::npos ? "" : name_ext.substr(dot).c_str());
  }

  // Fills the command buffer: `inserted` marks which bytes of each line qx inserted.
  void set_line(const std::string& text, std::size_t inserted_from, std::size_t inserted_to) {
    CommandBuffer& b = qx.com_buf;
    b.line_count = 1;
    b.lines[0] = 0;
    std::memcpy(b.text.data(), text.c_str(), text.size() + 1);
    b.text[text.size() + 1] = '\0';
    for (std::size_t i = inserted_from; i < inserted_to; ++i) b.inserted[i] = true;
  }

  PtyTerminal::Options options() const {
    PtyTerminal::Options o;
    o.cwd = fx.host("");
    o.env = drive_environment(fx.dir.path(),
                              {fs::path(bin_path("qx")).parent_path().string(), fx.host("bin")});
    o.env.insert(o.env.end(), {"XDG_CONFIG_HOME=" + fx.host("config"), "HOME=" + fx.host(""),
                               "OUT=" + fx.host("out")});
    return o;
  }

  // The first row whose text holds `text`; 0 when none.
  static int row_with(const PtyTerminal& term, const std::string& text) {
    for (int r = 1; r <= 25; ++r) {
      if (term.row(r).find(text) != std::string::npos) return r;
    }
    return 0;
  }

  // How many times qx has entered its program screen in this terminal.
  static int program_screens_entered(const PtyTerminal& term) {
    int count = 0;
    const std::string& output = term.output();
    for (std::size_t at = output.find(kEnterProgramScreen); at != std::string::npos;
         at = output.find(kEnterProgramScreen, at + 1)) {
      ++count;
    }
    return count;
  }
  static constexpr const char* kEnterProgramScreen = "\x1b[?1049h";

  test::DosFixture fx;
  MemoryConsole con;
  test::ManualClock clock;
  Qx qx{fx.dos, con, clock};
};

TEST_F(HandOffRun, TheShellRunsWhatWasWrittenAndQxComesBackOnBothEntries) {
  const std::string cursor_name = dos_name_of("$(touch P1)");
  ASSERT_FALSE(cursor_name.empty());
  pane(0, "A:\\WEIRD\\", cursor_name);
  pane(1, "A:\\", "README.TXT");
  qx.display.two_pane = true;
  const std::string c = "A:\\WEIRD\\" + dos_name_of("it's");
  const std::string line = "!RECORD A:\\WEIRD\\*.* " + c + " && echo user text >> \"$OUT\"";
  set_line(line, line.find(c), line.find(c) + c.size());
  const int code = test::exit_code_of([this] { static_cast<void>(run_command_lines(qx)); });
  ASSERT_EQ(code, 99);

  PtyTerminal term({"/bin/sh", fx.host("tmp/qx_bat.bat")}, options());
  ASSERT_TRUE(term.wait_for_text("README  .TXT")) << term.screen_text();
  EXPECT_EQ(fx.dir.read("out"), fx.host("WEIRD/$(touch P1)") + "\n" + fx.host("WEIRD/a;touch P2") +
                                    "\n" + fx.host("WEIRD/it's") + "\n" +
                                    fx.host("WEIRD/x`touch P3`") + "\n" + fx.host("WEIRD/it's") +
                                    "\nuser text\n");
  for (const char* planted : {"P1", "P2", "P3"}) {
    EXPECT_FALSE(fs::exists(fx.host(planted))) << planted;
    EXPECT_FALSE(fs::exists(fx.host(std::string("WEIRD/") + planted))) << planted;
  }
  // The pane that was current comes back current, on its entry; the other beside it on its own.
  EXPECT_EQ(term.row(3).substr(0, 12), "A:\\WEIRD\\*.*") << term.screen_text();
  const std::string shown = cursor_name.substr(0, cursor_name.find('.'));
  const int cursor_row = row_with(term, shown);
  ASSERT_GT(cursor_row, 0) << term.screen_text();
  EXPECT_TRUE(term.cell(1, cursor_row).underline) << term.screen_text();
  const int other_row = row_with(term, "README  .TXT");
  ASSERT_GT(other_row, 0);
  const int other_column = static_cast<int>(term.row(other_row).find("README")) + 1;
  EXPECT_GT(other_column, 40);
  EXPECT_TRUE(term.cell(other_column, other_row).underline) << term.screen_text();
  test::quit_normally(term);
}

// The whole loop in a real shell: a key's "!" line ends qx, QX.BAT runs the hand-off file, and
// its restart line brings qx back with both panes on the entries they were on.
TEST_F(HandOffRun, AKeyHandsOffThroughTheLauncherAndQxComesBackWhereItWas) {
  fx.dir.write("config/qx/QX.KEY", "H\t*\t!RECORD $C\r\n");
  const std::string cursor_name = dos_name_of("a;touch P2");
  ASSERT_FALSE(cursor_name.empty());
  const std::string launcher = fs::path(bin_path("qx")).parent_path().string() + "/QX.BAT";
  PtyTerminal term({"/bin/sh", launcher, "-oU", "A:\\WEIRD\\" + cursor_name, "A:\\README.TXT"},
                   options());
  ASSERT_TRUE(term.wait_for_text("README  .TXT")) << term.screen_text();
  term.send("h");
  // Back: the restarted qx has taken the program screen again (the second time it is entered)
  // and drawn the file list on it. Until then the screen may still be the first qx's, and a key
  // would reach the shell's terminal modes instead of qx.
  const auto underlined = [&](const std::string& text) {
    const int r = row_with(term, text);
    return r > 0 && term.cell(static_cast<int>(term.row(r).find(text)) + 1, r).underline;
  };
  ASSERT_TRUE(term.wait_until([&] {
    return program_screens_entered(term) >= 2 && term.alternate_screen() &&
           underlined("README  .TXT") && underlined(cursor_name.substr(0, 6));
  })) << term.screen_text();
  EXPECT_EQ(fx.dir.read("out"), fx.host("WEIRD/a;touch P2") + "\n");
  EXPECT_FALSE(fs::exists(fx.host("WEIRD/P2")));
  EXPECT_FALSE(fs::exists(fx.host("P2")));
  EXPECT_EQ(term.row(3).substr(0, 12), "A:\\WEIRD\\*.*") << term.screen_text();
  const int cursor_row = row_with(term, cursor_name.substr(0, 6));
  EXPECT_TRUE(term.cell(1, cursor_row).underline) << term.screen_text();
  const int other_row = row_with(term, "README  .TXT");
  const int other_column = static_cast<int>(term.row(other_row).find("README")) + 1;
  EXPECT_TRUE(term.cell(other_column, other_row).underline) << term.screen_text();
  test::quit_normally(term);
}

}  // namespace
}  // namespace qx::e2e
