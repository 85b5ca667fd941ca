#include "app/idle_count.hpp"
#include "app/main_loop.hpp"

#include <algorithm>
#include <optional>

#include "app/dispatch.hpp"
#include "core/exits.hpp"
#include "core/key_code.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "headers/extract.hpp"
#include "headers/header_scan.hpp"
#include "screen/file_list.hpp"
#include "screen/scrolling.hpp"
#include "screen/title_status.hpp"

namespace qx {
namespace {

constexpr int kIdleMinutesBeforeIdleKey = 3;

// Directories and volume labels are never due. An entry with cached text is due again while its
// retry flag is set. The index is not checked here: both callers keep it within the pane's
// entries.
bool needs_header(const Qx& qx, int index) {
  const FileEntry& e = qx.file_table[qx.current_pane][index];
  return (e.attr & (dos::kDirectory | dos::kVolumeLabel)) == 0 &&
         (qx.header_cache[index][0] == '\0' || qx.header_retry[static_cast<std::size_t>(index)]);
}

// Milliseconds from `now` until the clock's next second, so that the clock still ticks while
// waiting.
int ms_to_next_second(const dos::DateTime& now) {
  return std::clamp(1000 - now.millisecond, 1, 1000);
}

// A pass that raises the idle key extracts no header: it waits like any pass without work.
bool idle_pass_has_work(const Qx& qx) {
  return qx.idle_minutes < kIdleMinutesBeforeIdleKey && header_scan_has_work(qx);
}

// The terminal's suspend character suspends qx as it suspends other programs, unless the key
// file binds that key: then the key file's rows decide.
bool is_unbound_suspend_key(Qx& qx, std::uint16_t code) {
  const KeyEvent suspend = qx.con.suspend_key();
  if (suspend.key == 0 || code != compose_key_code(suspend.key, suspend.shift)) return false;
  bool has_rows = false;
  (void)choose_binding(qx, code, &has_rows);  // only whether the key has rows counts
  return !has_rows;
}

}  // namespace

bool header_scan_has_work(const Qx& qx) {
  const PaneState& p = qx.pane[qx.current_pane];
  if (qx.header_width <= 1 || p.file_count <= 0) return false;
  for (int i = 0; i < p.entry_count; ++i) {
    if (needs_header(qx, i)) return true;
  }
  return false;
}

int idle_header_step(Qx& qx) {
  const PaneState& p = qx.pane[qx.current_pane];
  int extracted = -1;
  if (qx.header_width > 1 && p.file_count > 0) {
    if (p.cursor >= 0 && p.cursor < p.entry_count && qx.header_cache[p.cursor][0] == '\0') {
      restart_header_scan(qx, p.cursor);  // the entry under the cursor goes first
    }
    if (qx.header_scan_index >= 0 && qx.header_scan_index < p.entry_count &&
        needs_header(qx, qx.header_scan_index)) {
      extract_header(qx, qx.header_scan_index);
      extracted = qx.header_scan_index;
      if (qx.title_status_stale) {
        qx.title_status_stale = false;
        show_title_status(qx);
      }
    }
  }
  advance_header_scan(qx);
  return extracted;
}

Pass main_loop_pass(Qx& qx) {
  apply_scrolling_rule(qx.pane[qx.current_pane]);
  std::optional<dos::DateTime> drawn;  // the time the clock shows, when taken here
  if (qx.list_shown) {
    drawn = qx.clock.now();
    show_clock_only(qx, *drawn);
  } else {
    show_file_list(qx);
    qx.list_shown = true;
  }
  const int wait_ms =
      idle_pass_has_work(qx) ? 0 : ms_to_next_second(drawn ? *drawn : qx.clock.now());
  std::uint16_t key = qx.con.poll_key(wait_ms);
  if (key != 0) {
    qx.idle_minutes = 0;
    const std::uint16_t code = compose_key_code(key, qx.con.shift_state());
    qx.current_key = code;
    qx.list_shown = false;  // the help rows follow the key, its command may change anything
    if (code == kQuitKey) normal_exit(qx);
    if (is_unbound_suspend_key(qx, code)) {
      qx.con.suspend();
      return Pass::key;
    }
    dispatch_key(qx, code);
    return Pass::key;
  }
  const std::uint16_t held = shift_bits(qx.con.shift_state());
  if (held != qx.current_key) qx.list_shown = false;  // the help rows of other shift keys
  qx.current_key = held;
  if (qx.idle_minutes < kIdleMinutesBeforeIdleKey) {
    const int filled = idle_header_step(qx);
    if (filled >= 0 && qx.list_shown) draw_list_entry(qx, filled);
    return Pass::header_step;
  }
  qx.current_key = static_cast<std::uint16_t>(kIdleKey);
  qx.list_shown = false;
  dispatch_key(qx, qx.current_key);
  return Pass::idle_key;
}

void main_loop(Qx& qx) {
  while (true) main_loop_pass(qx);
}

}  // namespace qx
