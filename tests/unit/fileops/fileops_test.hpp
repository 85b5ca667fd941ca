// The file operations on real trees: drive A: is the fixture's directory, drive B: its BD/
// subdirectory (another drive, so moves there copy), both panes on A:\ and read, messages in
// the message area of an in-memory console.
#pragma once

#include <deque>
#include <filesystem>
#include <string>

#include "commands/internal.hpp"
#include "console/cell_console.hpp"
#include "console/memory_console.hpp"
#include "core/messages.hpp"
#include "panes/reader.hpp"
#include "screen/message_area.hpp"
#include "unit/panes/pane_test.hpp"

namespace qx::test {

namespace fs = std::filesystem;

// A clock that moves on by `step_ms` each time it is read: long work in no time.
class TickingClock : public ManualClock {
 public:
  explicit TickingClock(long step_ms) : step_ms_(step_ms) {}
  dos::DateTime now() override {
    advance_ms(step_ms_);
    return ManualClock::now();
  }

 private:
  long step_ms_;
};

// The cell model with a scripted keyboard, keeping everything ever written as text and what
// each flush showed of the message area's last two rows.
class LoggingConsole final : public CellConsole {
 public:
  void put_string(std::string_view text) override {
    log.append(text);
    CellConsole::put_string(text);
  }
  void flush() override { shown.push_back(row_bytes(24) + "\n" + row_bytes(25)); }
  std::uint16_t wait_key() override {
    if (keys.empty()) throw KeyScriptExhausted{};
    return poll_key(0);
  }
  std::uint16_t poll_key(int /*wait_ms*/ = 0) override {
    if (keys.empty()) return 0;
    const std::uint16_t key = keys.front();
    keys.pop_front();
    return key;
  }
  std::uint8_t shift_state() override { return 0; }
  bool key_waiting() override { return !keys.empty(); }
  void push_key(std::uint16_t key) { keys.push_back(key); }

  std::string log;
  std::vector<std::string> shown;
  std::deque<std::uint16_t> keys;
};

class FileOpsTest : public PaneTest {
 protected:
  // The date and time of a file, as DOS gives them.
  Stamp file_time(const char* path) {
    int h = -1;
    Stamp s{};
    EXPECT_EQ(qx->dos.open(path, dos::ShareMode::compatible, h), dos::kOk) << path;
    EXPECT_EQ(qx->dos.get_file_time(h, s.date, s.time), dos::kOk);
    EXPECT_EQ(qx->dos.close(h), dos::kOk);
    return s;
  }
  FileOpsTest() {
    fx.dir.mkdir("BD");
    fx.rebuild({{"QX_DRIVES", drives()}});
    rebuild_on(fx.dos, clock);
  }
  std::string drives(const std::string& more = "") const {
    return "A=" + fx.host("") + ";B=" + fx.host("BD") + more;
  }
  // Both panes read again at A:\ (or `path`), the message area set as a command leaves it.
  void start(const char* path = "A:\\") {
    std::strcpy(qx->pane[0].path, path);
    std::strcpy(qx->pane[1].path, path);
    qx->current_pane = 0;
    read_pane(*qx, 1);
    read_pane(*qx, 0);
    out.log.clear();
    out.text_mode_25();
    enter_message_area(out);
  }
  // The program state again on other services (a fault injected, a clock that ticks).
  void rebuild_on(dos::Dos& dos, dos::Clock& clock_service) {
    qx = std::make_unique<Qx>(dos, out, clock_service);
    std::strcpy(qx->tmp_dir, "A:\\TMP\\");
    std::strcpy(qx->current_dir, "A:\\");
    start();
  }
  // One command line; `request` holds what it asked of key dispatch.
  Flow run(const std::string& line) {
    const LineResult result = run_internal(*qx, line.c_str());
    request = result.request;
    return result.flow;
  }
  PostCommand request = PostCommand::nothing;

  LoggingConsole out;
  bool exists(const std::string& relative) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(fx.dir.path() / relative, ec));
  }
  // The names in a host directory, sorted, blank-separated.
  std::string host_names(const std::string& relative = "") const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fx.dir.path() / relative)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
  }
  // The message area's rows, as Shift-JIS text.
  std::string messages() const {
    return out.row_bytes(23) + "\n" + out.row_bytes(24) + "\n" + out.row_bytes(25);
  }
  // Whether the text was written since the last start.
  bool says(const std::string& text) const { return out.log.find(text) != std::string::npos; }
  std::string report(const char* message, dos::Status error) const {
    return std::string(message) + ": " + dos::error_text(error);
  }
};

}  // namespace qx::test
