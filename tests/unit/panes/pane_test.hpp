// A program state on real directories: the fixture's temporary directory is drive A:, TMP is
// A:\TMP\, both panes start at A:\ (unread), and messages land on an in-memory console.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/memory_console.hpp"
#include "core/qx.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"
#include "support/screen_text.hpp"
#include "support/stamp.hpp"

namespace qx::test {

class PaneTest : public ::testing::Test {
 protected:
  PaneTest() { use(fx.dos); }

  // Builds the program state again on `dos` (a derived service that injects a fault).
  void use(dos::Dos& dos) {
    qx = std::make_unique<Qx>(dos, con, clock);
    std::strcpy(qx->tmp_dir, "A:\\TMP\\");
    std::strcpy(qx->pane[0].path, "A:\\");
    std::strcpy(qx->pane[1].path, "A:\\");
    std::strcpy(qx->current_dir, "A:\\");
  }

  void set_time(const char* dos_path, Stamp s) {
    int handle = -1;
    ASSERT_EQ(qx->dos.open(dos_path, dos::ShareMode::compatible, handle), dos::kOk) << dos_path;
    ASSERT_EQ(qx->dos.set_file_time(handle, s.date, s.time), dos::kOk);
    ASSERT_EQ(qx->dos.close(handle), dos::kOk);
  }
  void set_attributes(const char* dos_path, std::uint8_t attr) {
    ASSERT_EQ(qx->dos.set_attributes(dos_path, attr), dos::kOk) << dos_path;
  }

  // The pane's entries as "NAME.EXT" words in table order, blank-separated.
  std::string names(int pane) const {
    std::string out;
    for (int i = 0; i < qx->pane[pane].entry_count; ++i) {
      const FileEntry& e = qx->file_table[pane][i];
      if (!out.empty()) out += ' ';
      out += std::string(e.name) + e.ext;
    }
    return out;
  }
  int index_of(int pane, const std::string& name) const {
    for (int i = 0; i < qx->pane[pane].entry_count; ++i) {
      const FileEntry& e = qx->file_table[pane][i];
      if (std::string(e.name) + e.ext == name) return i;
    }
    return -1;
  }
  const FileEntry& entry(int pane, const std::string& name) const {
    int i = index_of(pane, name);
    EXPECT_GE(i, 0) << name;
    return qx->file_table[pane][i < 0 ? 0 : i];
  }

  // Whether the Shift-JIS text stands on the screen.
  bool screen_shows_bytes(const std::string& sjis) const {
    return screen_contains(con, utf8_of(sjis));
  }

  DosFixture fx;
  MemoryConsole con;
  ManualClock clock;
  std::unique_ptr<Qx> qx;
};

// A formatted message without its leading line break, as the screen shows it.
// A message without arguments is its text as it stands.
template <typename... Args>
std::string message(const char* format, Args... args) {
  char text[256];
  if constexpr (sizeof...(Args) == 0) {
    std::snprintf(text, sizeof text, "%s", format);
  } else {
    std::snprintf(text, sizeof text, format, args...);
  }
  std::string s(text);
  while (!s.empty() && (s[0] == '\r' || s[0] == '\n')) s.erase(0, 1);
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

}  // namespace qx::test
