/*
 * Replays a queue of scripted events as keyboard input; taking an event also sets the held
 * modifiers, while key_waiting only looks.
 */
#include "console/memory_console.hpp"

namespace qx {

std::uint16_t MemoryConsole::wait_key() {
  while (true) {
    if (script_.empty()) throw KeyScriptExhausted{};
    KeyEvent e = script_.front();
    script_.pop_front();
    held_shift_ = e.shift;
    if (e.key != 0) return e.key;
  }
}

bool MemoryConsole::key_waiting() {
  // Modifier changes ahead of a key do not count, because wait_key skips over them too.
  for (const KeyEvent& e : script_) {
    if (e.key != 0) return true;
  }
  return false;
}

std::uint16_t MemoryConsole::poll_key(int wait_ms) {
  if (!script_.empty()) {
    KeyEvent e = script_.front();
    script_.pop_front();
    held_shift_ = e.shift;
    return e.key;  // a modifier change alone is one pass without a key
  }
  if (on_idle_wait) on_idle_wait(wait_ms);
  return 0;
}

}  // namespace qx
