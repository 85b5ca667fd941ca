#include "console/terminal/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "console/console.hpp"
#include "console/terminal/key_sequences.hpp"
#include "text/sjis.hpp"
#include "text/utf8.hpp"

namespace qx::terminal {
namespace {

using Kind = InputEvent::Kind;

constexpr std::size_t kMaxSequence = 64;

// The marks around a bracketed paste: CSI 200 ~ and CSI 201 ~.
constexpr int kPasteStart = 200;
constexpr int kPasteEnd = 201;  // a longer escape sequence is dropped as garbage

// The parameters of a CSI sequence: up to 4 fields separated by ';', each up to 3 numbers
// separated by ':' (-1 where a number is left out).
struct Params {
  std::array<std::array<int, 3>, 4> field{};
  int get(std::size_t f, std::size_t sub, int missing) const {
    return field[f][sub] < 0 ? missing : field[f][sub];
  }
};

Params parse_params(std::string_view text) {
  Params p;
  for (auto& f : p.field) f.fill(-1);
  std::size_t f = 0, sub = 0;
  std::size_t i = 0;
  while (i < text.size() && f < p.field.size()) {
    char c = text[i];
    if (c == ';') {
      ++f, sub = 0, ++i;
    } else if (c == ':') {
      ++sub, ++i;
      if (sub >= 3) sub = 2;
    } else if (c >= '0' && c <= '9') {
      int value = 0;
      auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
      if (ec != std::errc()) value = 0;  // out of range: no key has that number
      p.field[f][sub] = value;
      i = static_cast<std::size_t>(end - text.data());
      if (ec != std::errc()) {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      }
    } else {
      ++i;
    }
  }
  return p;
}

// The modifier parameter of xterm and the keyboard protocol (1 + bits: 1 shift, 2 alt,
// 4 ctrl, 32 meta) as shift_state bits. Super, hyper, Caps Lock and Num Lock are ignored.
std::uint8_t modifier_bits(int value) {
  if (value < 1) return 0;
  int bits = value - 1;
  std::uint8_t shift = 0;
  if (bits & 1) shift |= kShiftBit;
  if (bits & (2 | 32)) shift |= kGrphBit;
  if (bits & 4) shift |= kCtrlBit;
  return shift;
}

InputEvent key_event(NamedKey key, std::uint8_t shift) {
  return {Kind::key, static_cast<std::uint16_t>(key.scan << 8 | key.character), shift};
}

InputEvent text_event(std::uint8_t character, std::uint8_t shift) {
  return key_event({kTextScan, character}, shift);
}

// A printable ASCII character: the key that types it on the JIS layout, with SHIFT when the
// character needs it; CTRL gives the control code of the keys that have one.
InputEvent character_event(char c, std::uint8_t shift) {
  auto typed = keys::key_for_character(c);
  if (!typed) return text_event(0, shift);
  if (typed->shift) shift |= kShiftBit;
  auto character = static_cast<std::uint8_t>(c);
  if ((shift & kCtrlBit) && c >= '@' && c <= '~') character &= 0x1F;
  return key_event({typed->scan, character}, shift);
}

// One byte below 0x80: control characters are keys of their own or CTRL with a letter.
InputEvent byte_event(unsigned char c, std::uint8_t shift) {
  switch (c) {
    case 0x08:
    case 0x7F:
      return key_event(kBackspaceKey, shift);
    case 0x09:
      return key_event(kTabKey, shift);
    case 0x0D:
      return key_event(kReturnKey, shift);
    case 0x1B:
      return key_event(kEscKey, shift);
    case ' ':
      return key_event(kSpaceKey, shift);
    default:
      break;
  }
  if (c >= 0x20) return character_event(static_cast<char>(c), shift);
  // 0x00 is CTRL+@, 0x01-0x1A CTRL+A-Z, 0x1C-0x1F CTRL with \ ] ^ _.
  char base = c == 0 ? '@' : c <= 0x1A ? static_cast<char>('a' + c - 1) : "\\]^_"[c - 0x1C];
  auto typed = keys::key_for_character(base);
  return key_event({typed->scan, c}, static_cast<std::uint8_t>(shift | kCtrlBit));
}

// rxvt's CSI n $, CSI n ^ and CSI n @: the key of CSI n ~ with SHIFT, CTRL or both.
std::optional<InputEvent> rxvt_modified_key(int number, char last) {
  const std::uint8_t shift = last == '$'   ? kShiftBit
                             : last == '^' ? kCtrlBit
                             : last == '@' ? kShiftBit | kCtrlBit
                                           : 0;
  if (shift == 0) return std::nullopt;
  auto key = find_key(kTildeKeys, number);
  if (!key) return std::nullopt;
  return key_event(*key, shift);
}

// CSI n $ (rxvt's SHIFT with a key of CSI n ~) ends in '$', which other sequences use as an
// intermediate byte.
bool rxvt_shift_form(std::string_view params) {
  return !params.empty() &&
         std::all_of(params.begin(), params.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms) {
  if (bytes.empty()) return;
  std::size_t room = kMaxBuffered - buffer_.size();
  buffer_.append(bytes.substr(0, room));
  last_byte_ms_ = now_ms;
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
  if (buffer_.empty()) return std::nullopt;
  return last_byte_ms_ + esc_timeout_ms_;
}

std::optional<InputEvent> KeyDecoder::next(std::int64_t now_ms) {
  if (trail_) {
    InputEvent trail = *trail_;
    trail_.reset();
    return trail;
  }
  const bool timed_out = now_ms >= last_byte_ms_ + esc_timeout_ms_;
  while (!buffer_.empty()) {
    if (skipping_) {
      auto c = static_cast<unsigned char>(buffer_[0]);
      skipping_ = c >= 0x20 && c <= 0x3F;
      if (skipping_ || (c >= 0x40 && c <= 0x7E)) {
        buffer_.erase(0, 1);
        continue;
      }
    }
    Step step = decode(buffer_, timed_out);
    if (step.status == Status::incomplete) return std::nullopt;
    buffer_.erase(0, std::max<std::size_t>(step.length, 1));
    if (step.status == Status::event) return step.event;
  }
  return std::nullopt;
}

KeyDecoder::Step KeyDecoder::decode(std::string_view bytes, bool final) {
  if (pasting_) return decode_pasted(bytes, final);
  auto c = static_cast<unsigned char>(bytes[0]);
  if (c == 0x1B) return decode_escape(bytes, final);
  if (c >= 0x80) return decode_utf8(bytes, final);
  return {Status::event, 1, byte_event(c, 0)};
}

// A key typed with CTRL. After ESC it is no Alt chord: GRPH and CTRL together name no key a
// key file can bind, and ESC typed quickly before CTRL+Q must leave CTRL+Q the quit key.
namespace {
bool ctrl_key(const InputEvent& event) { return (event.shift & kCtrlBit) != 0; }
}  // namespace

// ESC alone (after the timeout), a CSI or SS3 sequence, or ESC before a key: Alt+key, GRPH.
// ESC before a CTRL key is the ESC key, and the CTRL key follows as itself.
KeyDecoder::Step KeyDecoder::decode_escape(std::string_view bytes, bool final) {
  if (bytes.size() == 1) {
    return final ? Step{Status::event, 1, key_event(kEscKey, 0)} : Step{Status::incomplete};
  }
  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    Step step = second == '[' ? decode_csi(bytes, final) : decode_ss3(bytes, final);
    if (step.status != Status::incomplete || !final) return step;
    if (bytes.size() == 2) return {Status::event, 2, byte_event(second, kGrphBit)};
    return {Status::consumed, bytes.size()};  // a sequence cut short
  }
  if (second == 0x1B) return decode_escape_escape(bytes, final);
  Step step = decode(bytes.substr(1), final);
  if (step.status == Status::event && step.event.kind == Kind::key && ctrl_key(step.event)) {
    return {Status::event, 1, key_event(kEscKey, 0)};
  }
  step.length += 1;
  if (step.status == Status::event && step.event.kind == Kind::key) step.event.shift |= kGrphBit;
  return step;
}

// ESC before the sequence of a key (rxvt's Alt): GRPH with that key. Otherwise the first ESC
// is the ESC key.
KeyDecoder::Step KeyDecoder::decode_escape_escape(std::string_view bytes, bool final) {
  if (bytes.size() == 2 && !final) return {Status::incomplete};
  if (bytes.size() > 2 && (bytes[2] == '[' || bytes[2] == 'O')) {
    Step step = decode_escape(bytes.substr(1), final);
    if (step.status == Status::incomplete) return step;
    if (step.status == Status::event && step.event.kind == Kind::key && ctrl_key(step.event)) {
      return {Status::event, 1, key_event(kEscKey, 0)};
    }
    if (step.status == Status::consumed || step.length > 2) {
      step.length += 1;
      if (step.status == Status::event && step.event.kind == Kind::key) {
        step.event.shift |= kGrphBit;
      }
      return step;
    }
  }
  return {Status::event, 1, key_event(kEscKey, 0)};
}

KeyDecoder::Step KeyDecoder::decode_csi(std::string_view bytes, bool) {
  if (bytes.size() > 2 && bytes[2] == '[') {  // Linux console f1-f5: ESC [ [ A-E
    if (bytes.size() < 4) return {Status::incomplete};
    char c = bytes[3];
    if (c >= 'A' && c <= 'E') return {Status::event, 4, key_event(function_key(c - 'A' + 1), 0)};
    return {Status::consumed, 4};
  }
  std::size_t i = 2;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x40 && c <= 0x7E) break;
    if (c == '$' && rxvt_shift_form(bytes.substr(2, i - 2))) break;
    if (c < 0x20 || c > 0x3F) return {Status::consumed, i};
    if (i >= kMaxSequence) {  // overlong: dropped up to and with its final byte
      skipping_ = true;
      return {Status::consumed, i};
    }
    ++i;
  }
  if (i == bytes.size()) return {Status::incomplete};
  const std::size_t length = i + 1;
  std::string_view params = bytes.substr(2, i - 2);
  const char last = bytes[i];
  if (!params.empty() &&
      (params[0] == '?' || params[0] == '>' || params[0] == '<' || params[0] == '=')) {
    if (params[0] == '?' && last == 'u') return {Status::event, length, {Kind::protocol_reply}};
    if (params[0] == '?' && last == 'c') return {Status::event, length, {Kind::attributes_reply}};
    return {Status::consumed, length};
  }
  if (last == 'u') return decode_kitty(params, length);
  const Params p = parse_params(params);
  if (p.get(1, 1, 1) == 3) return {Status::consumed, length};  // a key released
  const std::uint8_t shift = modifier_bits(p.get(1, 0, 1));
  if (last == '~') {
    const int number = p.get(0, 0, 0);
    if (number == kPasteStart || number == kPasteEnd) {
      pasting_ = number == kPasteStart;
      return {Status::consumed, length};
    }
    if (number == 27) {  // xterm's modifyOtherKeys: CSI 27 ; modifiers ; character ~
      const int code = p.get(2, 0, 0);
      if (code > 0 && code < 0x80) return {Status::event, length, byte_event(code, shift)};
      return {Status::consumed, length};
    }
    if (auto key = find_key(kTildeKeys, number))
      return {Status::event, length, key_event(*key, shift)};
    if (auto key = find_key(kShiftedFunctionKeys, number))
      return {Status::event, length, key_event(*key, shift | kShiftBit)};
    return {Status::consumed, length};
  }
  if (last == 'Z') return {Status::event, length, key_event(kTabKey, shift | kShiftBit)};
  if (auto key = find_key(kFinalKeys, last)) return {Status::event, length, key_event(*key, shift)};
  if (auto key = find_key(kRxvtArrowKeys, last))
    return {Status::event, length, key_event(*key, shift | kShiftBit)};
  if (auto event = rxvt_modified_key(p.get(0, 0, 0), last)) return {Status::event, length, *event};
  return {Status::consumed, length};
}

// SS3 forms: ESC O, an optional modifier digit, a final letter.
KeyDecoder::Step KeyDecoder::decode_ss3(std::string_view bytes, bool) {
  std::size_t i = 2;
  std::uint8_t shift = 0;
  if (i < bytes.size() && bytes[i] >= '1' && bytes[i] <= '9')
    shift = modifier_bits(bytes[i++] - '0');
  if (i >= bytes.size()) return {Status::incomplete};
  const char last = bytes[i];
  const std::size_t length = i + 1;
  if (last == 'M') return {Status::event, length, key_event(kReturnKey, shift)};
  if (auto key = find_key(kFinalKeys, last)) return {Status::event, length, key_event(*key, shift)};
  if (auto key = find_key(kRxvtArrowKeys, last))
    return {Status::event, length, key_event(*key, shift | kCtrlBit)};
  if (char c = find_character(kSs3Keypad, last))
    return {Status::event, length, character_event(c, shift)};
  return {Status::consumed, length};
}

KeyDecoder::Step KeyDecoder::decode_utf8(std::string_view bytes, bool final) {
  const std::size_t length = utf8::sequence_length(static_cast<unsigned char>(bytes[0]));
  if (length < 2) return {Status::consumed, 1};
  for (std::size_t i = 1; i < std::min(length, bytes.size()); ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return {Status::consumed, 1};
  }
  if (bytes.size() < length) return final ? Step{Status::consumed, 1} : Step{Status::incomplete};
  if (utf8::decode(bytes.substr(0, length)) < 0) return {Status::consumed, 1};
  std::string sjis;
  InputEvent event = text_event(0, 0);
  if (!converter_.from_utf8(bytes.substr(0, length), sjis, "")) sjis.clear();
  if (sjis.size() == 1) {
    auto b = static_cast<unsigned char>(sjis[0]);
    if (b >= 0x20 && b < 0x7F) event = character_event(static_cast<char>(b), 0);
    if (b >= 0xA1 && b <= 0xDF) event = text_event(b, 0);
  } else if (sjis.size() == 2 && sjis::is_lead_byte(sjis[0])) {
    event = text_event(static_cast<std::uint8_t>(sjis[0]), 0);
    trail_ = text_event(static_cast<std::uint8_t>(sjis[1]), 0);
  }
  return {Status::event, length, event};
}

// Inside a bracketed paste: characters are text, never keys (a pasted line end must not run
// the line being edited); control characters are dropped; the end mark ends it.
KeyDecoder::Step KeyDecoder::decode_pasted(std::string_view bytes, bool final) {
  auto c = static_cast<unsigned char>(bytes[0]);
  if (c == 0x1B) {
    constexpr std::string_view kEnd = "\x1b[201~";
    if (bytes.substr(0, kEnd.size()) == kEnd) {
      pasting_ = false;
      return {Status::consumed, kEnd.size()};
    }
    if (bytes.size() < kEnd.size() && kEnd.substr(0, bytes.size()) == bytes && !final) {
      return {Status::incomplete};
    }
    return {Status::consumed, 1};
  }
  if (c >= 0x80) {
    Step step = decode_utf8(bytes, final);
    if (step.status == Status::event) step.event.shift = 0;
    if (step.status == Status::event && (step.event.key >> 8) != kTextScan) {
      step.event = text_event(static_cast<std::uint8_t>(step.event.key & 0xFF), 0);
    }
    return step;
  }
  if (c < 0x20 || c == 0x7F) return {Status::consumed, 1};
  return {Status::event, 1, text_event(c, 0)};
}

// CSI code[:shifted[:base]] ; modifiers[:event] ; text u
KeyDecoder::Step KeyDecoder::decode_kitty(std::string_view params, std::size_t length) {
  const Params p = parse_params(params);
  const int code = p.get(0, 0, 0);
  const int event_type = p.get(1, 1, 1);
  const std::uint8_t shift = modifier_bits(p.get(1, 0, 1));
  for (const ProtocolModifier& m : kProtocolModifiers) {
    if (m.id == code) return kitty_modifier_key(m.bit, m.left, event_type, length);
  }
  if (event_type == 3) return {Status::consumed, length};  // a key released
  // A key pressed tells which modifiers are held.
  for (std::uint8_t bit : {kShiftBit, kGrphBit, kCtrlBit}) {
    if (!(shift & bit)) {
      held_left_ &= static_cast<std::uint8_t>(~bit);
      held_right_ &= static_cast<std::uint8_t>(~bit);
    } else if (!((held_left_ | held_right_) & bit)) {
      held_left_ |= bit;
    }
  }
  if (auto key = find_key(kProtocolKeys, code))
    return {Status::event, length, key_event(*key, shift)};
  if (char c = find_character(kProtocolKeypad, code)) {
    return {Status::event, length, character_event(c, shift)};
  }
  if (code < 0x20 || (code >= 57344 && code <= 63743) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return {Status::consumed, length};  // other functional keys (private use) carry no key
  }
  // Text keys: with SHIFT, the shifted character decides (JIS layout: '*' is SHIFT+':').
  long cp = code;
  std::uint8_t rest = shift;
  const int shifted = p.get(0, 1, -1);
  if ((shift & kShiftBit) && shifted > 0) {
    cp = shifted;
    rest &= static_cast<std::uint8_t>(~kShiftBit);
  } else if ((shift & kShiftBit) && cp >= 'a' && cp <= 'z') {
    cp -= 'a' - 'A';
    rest &= static_cast<std::uint8_t>(~kShiftBit);
  }
  if (cp < 0x80) return {Status::event, length, character_event(static_cast<char>(cp), rest)};
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {Status::consumed, length};
  std::string encoded;
  utf8::append(encoded, static_cast<std::uint32_t>(cp));
  Step step = decode_utf8(encoded, true);
  step.length = length;
  if (step.status == Status::event) step.event.shift |= rest;
  return step;
}

KeyDecoder::Step KeyDecoder::kitty_modifier_key(int bit, bool left, int event_type,
                                                std::size_t length) {
  std::uint8_t& side = left ? held_left_ : held_right_;
  const auto mask = static_cast<std::uint8_t>(bit);
  if (event_type == 3) {
    side &= static_cast<std::uint8_t>(~mask);
  } else {
    side |= mask;
  }
  return {Status::event,
          length,
          {Kind::modifiers, 0, static_cast<std::uint8_t>(held_left_ | held_right_)}};
}

}  // namespace qx::terminal
