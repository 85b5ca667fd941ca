// A Qx on the in-memory console whose pane tables the drawing tests fill directly.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/display_options.hpp"
#include "core/qx.hpp"
#include "console/memory_console.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"
#include "support/screen_text.hpp"

namespace qx::test {

// Packs a DOS date: years since 1980 from bit 9, month from bit 5, day in the low five bits.
// 2001-03-05 gives 21 << 9 | 3 << 5 | 5 = 0x2A65.
constexpr std::uint16_t dos_date(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Seconds are stored halved, so an odd second is rounded down; 13:05:08 gives 0x68A4.
constexpr std::uint16_t dos_time(int hour, int minute, int second) {
  return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

struct EntrySpec {
  const char* name = "FILE.TXT";
  std::uint8_t attr = 0x20;
  std::uint32_t size = 0;
  std::uint16_t date = dos_date(2001, 3, 5);
  std::uint16_t time = dos_time(13, 5, 8);
  const char* header = "";  // current pane only
};

// Not a gtest class itself, so a table-driven test can create a fresh one for each case.
class DrawFixture {
 public:
  DrawFixture() {
    set_path(0, "A:\\DOC\\");
    set_path(1, "B:\\");
  }

  // Appends an entry to `pane`'s table; returns its index.
  int add(int pane, const EntrySpec& spec) {
    const int k = qx.pane[pane].entry_count++;
    FileEntry& e = qx.file_table[pane][k];
    e.attr = spec.attr;
    // The split is at the first dot, which stays with the extension: "README.TXT" becomes "README"
    // and ".TXT", displayed as "README  .TXT". Without a dot the extension is empty and the
    // display name is padded to the same 12 columns.
    const char* dot = std::strchr(spec.name, '.');
    const std::size_t base =
        dot ? static_cast<std::size_t>(dot - spec.name) : std::strlen(spec.name);
    std::snprintf(e.name, sizeof e.name, "%.*s", static_cast<int>(base), spec.name);
    std::snprintf(e.ext, sizeof e.ext, "%s", dot ? dot : "");
    std::snprintf(e.display_name, sizeof e.display_name, "%-8s%-4s", e.name, e.ext);
    e.size = spec.size;
    e.date = spec.date;
    e.time = spec.time;
    // The header cache is indexed by entry number alone and serves the current pane, so a header
    // given for the other pane is ignored.
    if (pane == qx.current_pane) {
      std::snprintf(qx.header_cache[k].data(), kHeaderText, "%s", spec.header);
    }
    return k;
  }

  void set_path(int pane, const char* path) {
    std::snprintf(qx.pane[pane].path, sizeof qx.pane[pane].path, "%s", path);
  }

  void options(const char* letters) {
    // set_display_options takes a writable buffer, hence the copy. The widths are computed
    // afterwards because they depend on the options.
    std::string copy = letters;
    set_display_options(qx, copy.data());
    compute_widths(qx);
  }

  std::string text(int row, int first = 1, int count = kScreenColumns) const {
    return row_text(con, row, first, count);
  }
  std::uint16_t attr(int column, int row) const { return con.cell(column, row).attribute; }

  DosFixture files;  // the drawing reads no file; Qx needs the services
  MemoryConsole con;
  ManualClock clock;
  // Declared last so that the services, console and clock passed to it are already constructed.
  Qx qx{files.dos, con, clock};
};

}  // namespace qx::test
