// Internal commands on the whole program in process: a tree of the test's own under drive A:,
// the program started on it, command lines run as the command runner runs them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_lines.hpp"
#include "commands/internal.hpp"
#include "core/exits.hpp"
#include "support/program_end.hpp"
#include "support/scenario.hpp"
#include "support/screen_text.hpp"
#include "support/stamp.hpp"

namespace qx::test {

// Keys as the keyboard gives them: scan code << 8 | character.
inline constexpr std::uint16_t kKeyEsc = 0x001B;
inline constexpr std::uint16_t kKeyReturn = 0x1C0D;
inline constexpr std::uint16_t kKeyX = 42 << 8 | 'x';

class CommandTest : public ::testing::Test {
 protected:
  // Starts the program on the tree written so far; false when it ended.
  bool start(const std::vector<std::string>& words = {}) { return s.start(words); }

  // One internal command line; `request` holds what it asked of key dispatch.
  Flow run(const std::string& line) {
    const LineResult result = run_internal(*s.qx, line.c_str());
    request = result.request;
    return result.flow;
  }

  // Runs `lines` as the expanded lines of one command; the exit code when the program ended.
  std::optional<int> run_lines(const std::vector<std::string>& lines) {
    CommandBuffer& buf = s.qx->com_buf;
    std::size_t at = 0;
    buf.line_count = 0;
    for (const std::string& line : lines) {
      buf.lines[static_cast<std::size_t>(buf.line_count++)] = static_cast<std::int16_t>(at);
      std::memcpy(&buf.text[at], line.c_str(), line.size() + 1);
      std::fill_n(&buf.inserted[at], line.size() + 1, false);  // every byte the user's own
      at += line.size() + 1;
    }
    buf.text[at] = '\0';
    const int code = exit_code_of([this] { request = run_command_lines(*s.qx); });
    if (code == kReturned) return std::nullopt;
    return code;
  }

  PaneState& pane(int p) { return s.qx->pane[p]; }
  PaneState& current() { return pane(s.qx->current_pane); }
  int current_index() const { return s.qx->current_pane; }

  // The pane's entries as "NAME.EXT" words in table order, blank-separated; with `marked`
  // only the marked ones.
  std::string names(int p, bool marked = false) const {
    std::string out;
    for (int i = 0; i < s.qx->pane[p].entry_count; ++i) {
      const FileEntry& e = s.qx->file_table[p][i];
      if (marked && (e.attr & kMarkBit) == 0) continue;
      if (!out.empty()) out += ' ';
      out += std::string(e.name) + e.ext;
    }
    return out;
  }
  std::string marked(int p) const { return names(p, true); }
  int index_of(int p, const std::string& name) const {
    for (int i = 0; i < s.qx->pane[p].entry_count; ++i) {
      const FileEntry& e = s.qx->file_table[p][i];
      if (std::string(e.name) + e.ext == name) return i;
    }
    return -1;
  }
  // The name of the entry under the pane's cursor.
  std::string cursor_name(int p) const {
    const FileEntry& e = s.qx->file_table[p][s.qx->pane[p].cursor];
    return std::string(e.name) + e.ext;
  }

  void set_time(const char* dos_path, Stamp t) {
    int handle = -1;
    ASSERT_EQ(s.fx.dos.open(dos_path, dos::ShareMode::compatible, handle), dos::kOk) << dos_path;
    ASSERT_EQ(s.fx.dos.set_file_time(handle, t.date, t.time), dos::kOk);
    ASSERT_EQ(s.fx.dos.close(handle), dos::kOk);
  }
  void set_attributes(const char* dos_path, std::uint8_t attr) {
    ASSERT_EQ(s.fx.dos.set_attributes(dos_path, attr), dos::kOk) << dos_path;
  }

  // Blanks the message area (rows 23-25), which becomes the output window.
  void clear_message_area() {
    s.con.set_window(1, 23, 80, 25);
    for (int row = 1; row <= 3; ++row) {
      s.con.goto_xy(1, row);
      s.con.clear_to_eol();
    }
  }
  Scenario s;
  PostCommand request = PostCommand::nothing;  // what the last line or lines asked of dispatch
};

}  // namespace qx::test
