// The file operations on real trees: drive A: is the fixture's directory, drive B: its BD/
// subdirectory (another drive, so moves there copy), both panes on A:\ and read, messages in
// the message area of an in-memory console.
#pragma once

#include <filesystem>
#include <string>

#include "commands/internal.hpp"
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

// The in-memory console, with everything ever written kept as text.
class LoggingConsole : public MemoryConsole {
 public:
  void put_string(std::string_view text) override {
    log.append(text);
    MemoryConsole::put_string(text);
  }
  std::string log;
};

class FileOpsTest : public PaneTest {
 protected:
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
  Flow run(const std::string& line) { return run_internal(*qx, line.c_str()); }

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
  std::string report(const char* message, int error) const {
    return std::string(message) + ": " + dos::error_text(error);
  }
};

}  // namespace qx::test
