// Terminal input to PC-9801 keys: a pure decoder over the bytes a terminal sends (xterm and
// Linux console sequences, the progressive keyboard protocol, UTF-8 text). Time is given by
// the caller, so a lone ESC is told from the start of a sequence by a timeout that tests
// control.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard_layout.hpp"
#include "text/cp932.hpp"

namespace qx::terminal {

// Text that no key types comes with the scan code keys::kText (console/keyboard_layout.hpp).
inline constexpr std::uint8_t kTextScan = keys::kText;

struct InputEvent {
  enum class Kind : std::uint8_t {
    key,              // `key` (scan << 8 | character) with its modifiers in `shift`
    modifiers,        // a modifier key pressed or released: `shift` is what is held now
    protocol_reply,   // the terminal answered the keyboard protocol query
    attributes_reply  // the answer to the device attributes query (ends the queries)
  };
  Kind kind = Kind::key;
  std::uint16_t key = 0;
  std::uint8_t shift = 0;  // kShiftBit | kGrphBit | kCtrlBit
  bool operator==(const InputEvent&) const = default;
};

class KeyDecoder {
 public:
  KeyDecoder(int esc_timeout_ms, cp932::Converter& converter)
      : esc_timeout_ms_(esc_timeout_ms), converter_(converter) {}

  // Bytes read from the terminal at `now_ms`.
  void feed(std::string_view bytes, std::int64_t now_ms);
  // The next event, or none while the bytes so far may still grow into a sequence (until the
  // ESC timeout after the last byte) or nothing is left.
  std::optional<InputEvent> next(std::int64_t now_ms);
  // While bytes wait for the timeout: the time at which they are decoded as they are.
  std::optional<std::int64_t> deadline() const;
  // The keyboard protocol was popped: releases are no longer reported, so nothing is held.
  void forget_held_modifiers() { held_left_ = held_right_ = 0; }
  // The program screen was left: a paste that never ended ends here.
  void forget_paste() { pasting_ = false; }

  static constexpr std::size_t kMaxBuffered = 4096;  // further bytes are dropped

 private:
  enum class Status : std::uint8_t { event, consumed, incomplete };
  struct Step {
    Status status;
    std::size_t length = 0;
    InputEvent event{};
  };

  Step decode(std::string_view bytes, bool final);
  Step decode_escape(std::string_view bytes, bool final);
  Step decode_escape_escape(std::string_view bytes, bool final);
  Step decode_csi(std::string_view bytes, bool final);
  Step decode_ss3(std::string_view bytes, bool final);
  Step decode_utf8(std::string_view bytes, bool final);
  Step decode_pasted(std::string_view bytes, bool final);
  Step decode_kitty(std::string_view params, std::size_t length);
  Step kitty_modifier_key(int mod_bit, bool left, int event_type, std::size_t length);

  int esc_timeout_ms_;
  std::string buffer_;
  std::int64_t last_byte_ms_ = 0;
  bool skipping_ = false;       // inside an overlong escape sequence
  bool pasting_ = false;        // between the start and end marks of a bracketed paste
  std::optional<InputEvent> trail_;  // the second key of a double-byte character
  std::uint8_t held_left_ = 0;  // modifiers held on the left and right keys (protocol events)
  std::uint8_t held_right_ = 0;
  cp932::Converter& converter_;
};

}  // namespace qx::terminal
