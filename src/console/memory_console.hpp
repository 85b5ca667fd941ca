// The in-memory console of the tests: the cell model with a scripted keyboard.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "console/cell_console.hpp"

namespace qx {

// One scripted keyboard event: a key (scan code << 8 | character), or a change of the held
// modifiers when `key` is 0.
// Raised by wait_key when the script has no key left.
struct KeyScriptExhausted {};

class MemoryConsole final : public CellConsole {
 public:
  std::uint16_t wait_key() override;
  std::uint16_t poll_key(int wait_ms = 0) override;
  std::uint8_t shift_state() override { return held_shift_; }
  bool key_waiting() override;

  void push_key(std::uint16_t key, std::uint8_t shift = 0) { script_.push_back({key, shift}); }
  void push_shift(std::uint8_t shift) { script_.push_back({0, shift}); }
  bool script_empty() const { return script_.empty(); }
  // A suspend character for the tests, and how often the program suspended itself.
  void set_suspend_key(KeyEvent key) { suspend_key_ = key; }
  KeyEvent suspend_key() override { return suspend_key_; }
  void suspend() override { ++suspends; }
  int suspends = 0;
  // Called by poll_key with its wait when no key is scripted (advance a clock, count waits,
  // or throw to end the run).
  std::function<void(int wait_ms)> on_idle_wait;

 private:
  std::deque<KeyEvent> script_;
  KeyEvent suspend_key_;
  std::uint8_t held_shift_ = 0;
};

}  // namespace qx
