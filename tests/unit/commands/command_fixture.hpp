// A program state on a real tree for the command layer's tests: drive A: holds DOC\ with
// README.TXT, NOTES (no extension) and the directory ARC.DOC, and X.TXT, Y.TXT and the two
// configuration files in its root; pane 0 shows A:\DOC\, pane 1 A:\, the title last drawn on
// 15 July 1991.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/expand.hpp"
#include "config/key_file.hpp"
#include "config/line_source.hpp"
#include "console/memory_console.hpp"
#include "core/exits.hpp"
#include "core/qx.hpp"
#include "panes/reader.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"
#include "support/program_end.hpp"
#include "support/screen_text.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx::test {

class CommandBufferTest : public ::testing::Test {
 protected:
  CommandBufferTest() {
    fx.dir.write("DOC/README.TXT", "read me\r\n");
    fx.dir.write("DOC/NOTES", "notes\r\n");
    fx.dir.mkdir("DOC/ARC.DOC");
    fx.dir.write("X.TXT", "x\r\n");
    fx.dir.write("Y.TXT", "y\r\n");
    fx.dir.write("QX.KEY", "; none\r\n");
    fx.dir.write("QX.EXT", "*LHA e\r\n");
    std::strcpy(qx.tmp_dir, "A:\\TMP\\");
    std::strcpy(qx.current_dir, "A:\\");
    std::strcpy(qx.date_text, "07/15/91");
    show(1, "A:\\");
    show(0, "A:\\DOC\\");
  }

  // Pane `pane` read from `path`.
  void show(int pane, const char* path) {
    std::strcpy(qx.pane[pane].path, path);
    read_pane(qx, pane);
  }
  // The cursor of the current pane on the entry "NAME.EXT".
  void cursor_on(std::string_view name) {
    const int p = qx.current_pane;
    for (int i = 0; i < qx.pane[p].entry_count; ++i) {
      const FileEntry& e = qx.file_table[p][i];
      if (std::string(e.name) + e.ext == name) {
        qx.pane[p].cursor = static_cast<std::int16_t>(i);
        return;
      }
    }
    ADD_FAILURE() << "no entry " << name;
  }
  void mark(std::string_view name) {
    cursor_on(name);
    qx.file_table[qx.current_pane][qx.pane[qx.current_pane].cursor].attr |= kMarkBit;
    ++qx.marked_count;
  }

  // Key definition lines (UTF-8 here, Shift-JIS for the reader).
  void bind(std::string_view lines_utf8) { bind_bytes(sjis(lines_utf8)); }
  void bind_bytes(std::string_view bytes) {
    config::MemoryLines lines(bytes);
    read_key_lines(qx, lines);
  }
  // Binds key A to one row with "*" and `command` and expands it.
  Expansion expand_text(std::string_view command_utf8) {
    bind("A\t*\t" + std::string(command_utf8) + "\r\n");
    return expand_row(0);
  }
  Expansion expand_row(int row) { return expand_command(qx, row); }

  // The expanded lines as UTF-8.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int n = 0; n < qx.com_buf.line_count; ++n) out.push_back(utf8_of(line_bytes(n)));
    return out;
  }
  std::string line_bytes(int n) const {
    return &qx.com_buf.text[static_cast<std::size_t>(qx.com_buf.lines[n])];
  }
  // The side map of line n: "^" under each byte the expansion inserted, "." under the others.
  std::string marks(int n) const {
    const auto start = static_cast<std::size_t>(qx.com_buf.lines[n]);
    std::string out;
    for (std::size_t i = start; qx.com_buf.text[i] != '\0'; ++i) {
      out += qx.com_buf.inserted[i] ? '^' : '.';
    }
    return out;
  }

  // The exit code with which `step` ended the program, or -1 when it returned.
  static int exit_code_of(const std::function<void()>& step) { return test::exit_code_of(step); }
  std::string screen() const { return screen_text(con); }
  static std::string sjis(std::string_view utf8) { return sjis_of(utf8); }

  DosFixture fx;
  MemoryConsole con;
  ManualClock clock;
  Qx qx{fx.dos, con, clock};
};

// Keys as the console gives them: scan code and character.
constexpr std::uint16_t key(std::uint8_t scan, char c = 0) {
  return static_cast<std::uint16_t>(scan << 8 | static_cast<unsigned char>(c));
}

}  // namespace qx::test
