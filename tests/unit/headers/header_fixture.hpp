// A Qx on the DOS services of a temporary directory (drive A:, TMP A:\TMP\) and the in-memory
// console, with the current pane in A:\ holding the files a test puts there.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/qx.hpp"
#include "headers/extract.hpp"
#include "console/memory_console.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"

namespace qx::test {

class HeaderTest : public ::testing::Test, public DosFixture {
 protected:
  HeaderTest() { reset_qx(dos); }

  // Builds the Qx again on other DOS services (one with a fault injected).
  void reset_qx(dos::Dos& services) {
    qx_ = std::make_unique<Qx>(services, con, clock);
    rule_count_ = 0;
    label_end_ = 1;
    std::strcpy(qx().pane[0].path, "A:\\");
    std::strcpy(qx().tmp_dir, "A:\\TMP\\");
    con.set_window(1, 23, 80, 25);
    con.goto_xy(1, 3);
  }

  Qx& qx() { return *qx_; }

  // Adds "NAME.EXT" (written with `bytes` if given) as the next entry; returns its index.
  int add_file(const std::string& name_ext, const std::optional<std::string>& bytes) {
    if (bytes) dir.write(name_ext, *bytes);
    PaneState& pane = qx().pane[0];
    FileEntry& e = qx().file_table[0][static_cast<std::size_t>(pane.entry_count)];
    std::size_t dot = name_ext.find('.');
    std::strcpy(e.name, name_ext.substr(0, dot).c_str());
    if (dot != std::string::npos) std::strcpy(e.ext, name_ext.substr(dot).c_str());
    e.attr = dos::kArchive;
    ++pane.file_count;
    return pane.entry_count++;
  }

  // Adds a rule after the others; a label already stored is shared, as the area is small.
  void add_rule(const char* ext, std::uint8_t mode, std::uint8_t skip, std::string_view label) {
    ExtRule& rule = qx().ext_rules[rule_count_++];
    std::strcpy(rule.ext, ext);
    rule.mode = mode;
    rule.skip = skip;
    char* area = qx().ext_text_area.data();
    std::string_view stored(area, label_end_);
    std::size_t at = stored.find(std::string(label) + '\0');
    if (at == std::string_view::npos) {
      ASSERT_LE(label_end_ + label.size() + 1, qx().ext_text_area.size());
      at = label_end_;
      label.copy(area + at, label.size());
      label_end_ += label.size() + 1;
    }
    rule.label = area + at;
  }

  // The header extracted for a file written with these bytes.
  std::string header_of(const std::string& name_ext, const std::string& bytes) {
    int index = add_file(name_ext, bytes);
    extract_header(qx(), index);
    return qx().header_cache[static_cast<std::size_t>(index)].data();
  }

  std::string message_row(int row = 25) {
    std::string text = con.row_bytes(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  MemoryConsole con;
  ManualClock clock;

 private:
  std::unique_ptr<Qx> qx_;
  std::size_t rule_count_ = 0;
  std::size_t label_end_ = 1;  // after the empty text at the area's start
};

}  // namespace qx::test
