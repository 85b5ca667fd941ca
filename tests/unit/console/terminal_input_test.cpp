#include <gtest/gtest.h>

#include "text/host/iconv_converter.hpp"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/terminal/key_decoder.hpp"
#include "core/key_code.hpp"

namespace qx::terminal {
namespace {

constexpr int kTimeoutMs = 50;

// Every event the bytes give, those that wait for the ESC timeout included.
std::vector<InputEvent> decode_all(std::string_view bytes) {
  cp932::IconvConverter conv;
  KeyDecoder decoder(kTimeoutMs, conv);
  decoder.feed(bytes, 0);
  std::vector<InputEvent> events;
  while (auto e = decoder.next(0)) events.push_back(*e);
  while (auto e = decoder.next(kTimeoutMs)) events.push_back(*e);
  return events;
}

// The key code the main loop composes from the one key the bytes give.
int key_code_of(std::string_view bytes) {
  std::vector<InputEvent> events = decode_all(bytes);
  if (events.size() != 1 || events[0].kind != InputEvent::Kind::key) return -1;
  return compose_key_code(events[0].key, events[0].shift);
}

struct Case {
  const char* bytes;
  int key_code;
};

void expect_codes(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(key_code_of(c.bytes), c.key_code) << testing::PrintToString(std::string(c.bytes));
  }
}

// Each key that the key definition file can name, as a terminal sends it.
TEST(TerminalInput, EveryKeyOfTheKeyFileTables) {
  expect_codes({
      // The name table.
      {"\x1b[3~", 57},
      {"\x1b[B", 61},
      {"\x1b[5~", 55},
      {"\r", 28},
      {"\x1b[6~", 54},
      {"\x1bOP", 242},
      {"\x1bOQ", 243},
      {"\x1bOR", 244},
      {"\x1bOS", 245},
      {"\x1b[15~", 246},
      {"\x1b[17~", 247},
      {"\x1b[18~", 248},
      {"\x1b[19~", 249},
      {"\x1b[20~", 250},
      {"\x1b[21~", 251},
      {" ", 52},
      {"\x1b", 0},
      {"\x1b[2~", 56},
      {"\t", 15},
      {"\x7f", 14},
      {"\x08", 14},
      {"\x1b[F", 63},
      {"\x1b[H", 62},
      {"\x1b[A", 58},
      {"\x1b[D", 59},
      {"\x1b[C", 60},
      {"\\", 13},
      {"^", 12},
      {"@", 26},
      {"[", 27},
      {";", 38},
      {":", 39},
      // The character table.
      {"1", 1},
      {"2", 2},
      {"3", 3},
      {"4", 4},
      {"5", 5},
      {"6", 6},
      {"7", 7},
      {"8", 8},
      {"9", 9},
      {"0", 10},
      {"-", 11},
      {"q", 16},
      {"w", 17},
      {"e", 18},
      {"r", 19},
      {"t", 20},
      {"y", 21},
      {"u", 22},
      {"i", 23},
      {"o", 24},
      {"p", 25},
      {"a", 29},
      {"s", 30},
      {"d", 31},
      {"f", 32},
      {"g", 33},
      {"h", 34},
      {"j", 35},
      {"k", 36},
      {"l", 37},
      {"]", 40},
      {"z", 41},
      {"x", 42},
      {"c", 43},
      {"v", 44},
      {"b", 45},
      {"n", 46},
      {"m", 47},
      {",", 48},
      {".", 49},
      {"/", 50},
      {"_", 51},
      // STOP and COPY.
      {"\x1b[23~", 0xF0},
      {"\x1b[24~", 0xF1},
  });
}

TEST(TerminalInput, OtherTerminalsForms) {
  expect_codes({
      {"\x1bOA", 58},
      {"\x1bOB", 61},
      {"\x1bOC", 60},
      {"\x1bOD", 59},
      {"\x1bOH", 62},
      {"\x1bOF", 63},
      {"\x1b[1~", 62},
      {"\x1b[7~", 62},
      {"\x1b[4~", 63},
      {"\x1b[8~", 63},
      {"\x1b[11~", 242},
      {"\x1b[14~", 245},
      {"\x1b[[A", 242},
      {"\x1b[[E", 246},
      {"\x1bOM", 28},
      {"\x1bOp", 10},
      {"\x1bOj", 0x127},  // keypad '*'
  });
}

TEST(TerminalInput, ModifiersFromTheSequenceOrTheCharacter) {
  expect_codes({
      {"\x1b[1;2A", 0x13A},   // SHIFT+up
      {"\x1b[1;5A", 0x103A},  // CTRL+up
      {"\x1b[1;3B", 0x83D},   // Alt: GRPH+down
      {"\x1b[1;9B", 61},      // Super is no PC-9801 key
      {"\x1b[3;5~", 0x1039},  // CTRL+DEL
      {"\x1b[Z", 0x10F},      // SHIFT+TAB
      {"\x1bO2P", 0x1F2},     // SHIFT+f1, old xterm form
      {"\x01", 0x101D},       // CTRL+A
      {"\x11", 0x1010},       // CTRL+Q, the quit key
      {"\x1a", 0x1029},       // CTRL+Z
      {"\x1c", 0x100D},       // CTRL+the yen key
      {"\x0a", 0x1023},       // CTRL+J, not RETURN
      {"A", 0x11D},           // SHIFT+A
      {"*", 0x127},           // SHIFT+:
      {"+", 0x126},           // SHIFT+;
      {"=", 0x10B},           // SHIFT+-
      {"!", 0x101},
      {"\"", 0x102},
      {"'", 0x107},
      {")", 0x109},
      {"~", 0x10C},
      {"|", 0x10D},
      {"`", 0x11A},
      {"{", 0x11B},
      {"}", 0x128},
      {"<", 0x130},
      {">", 0x131},
      {"?", 0x132},
      {"\x1bx", 0x82A},  // Alt+x: GRPH+X
      {"\x1b"
       "A",
       0x91D},                    // Alt+A: GRPH+SHIFT+A
      {"\x1b\x7f", 0x80E},        // Alt+Backspace
      {"\x1b[27;5;97~", 0x101D},  // xterm modifyOtherKeys: CTRL+a
  });
  // CTRL+@ is the byte 0.
  std::vector<InputEvent> events = decode_all(std::string_view("\0", 1));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(compose_key_code(events[0].key, events[0].shift), 0x101A);
}

// xterm's modifyOtherKeys level 2 (CSI 27 ; modifiers ; code ~) and its CSI u form (tmux's
// extended keys, xterm's formatOtherKeys): the modified keys that plain bytes cannot carry
// arrive with their modifiers, the same in both forms.
TEST(TerminalInput, ModifyOtherKeysForms) {
  struct OtherKey {
    int code;
    int modifiers;
    std::uint16_t key;
  };
  const OtherKey cases[] = {
      {32, 2, 0x134},    // SHIFT+SPACE
      {32, 5, 0x1034},   // CTRL+SPACE
      {49, 5, 0x1001},   // CTRL+1
      {48, 5, 0x100A},   // CTRL+0
      {33, 2, 0x101},    // SHIFT+1 ("!")
      {13, 5, 0x101C},   // CTRL+RETURN
      {13, 2, 0x11C},    // SHIFT+RETURN
      {9, 5, 0x100F},    // CTRL+TAB
      {27, 2, 0x100},    // SHIFT+ESC
      {127, 5, 0x100E},  // CTRL+BS
      {97, 5, 0x101D},   // CTRL+a
      {113, 5, 0x1010},  // CTRL+q: the quit key
      {97, 3, 0x81D},    // GRPH+a
      {105, 5, 0x1017},  // CTRL+i, not TAB
  };
  for (const OtherKey& c : cases) {
    const std::string m = std::to_string(c.modifiers);
    const std::string n = std::to_string(c.code);
    for (const std::string& bytes : {"\x1b[27;" + m + ";" + n + "~", "\x1b[" + n + ";" + m + "u"}) {
      std::vector<InputEvent> events = decode_all(bytes);
      ASSERT_EQ(events.size(), 1u) << testing::PrintToString(bytes);
      EXPECT_EQ(compose_key_code(events[0].key, events[0].shift), c.key)
          << testing::PrintToString(bytes);
    }
  }
}

// rxvt gives modifiers by the final byte ($ SHIFT, ^ CTRL, @ both), Shift+F3-F10 as F13-F20
// (the Linux console too), SHIFT and CTRL arrows as lower-case finals, and Alt as an ESC before
// the key's own sequence.
TEST(TerminalInput, RxvtModifiedForms) {
  expect_codes({
      {"\x1b[2$", 0x138},      // SHIFT+INS
      {"\x1b[3^", 0x1039},     // CTRL+DEL
      {"\x1b[5@", 0x1137},     // CTRL+SHIFT+ROLL DOWN
      {"\x1b[7$", 0x13E},      // SHIFT+HOME/CLR
      {"\x1b[8^", 0x103F},     // CTRL+HELP
      {"\x1b[11^", 0x10F2},    // CTRL+f1
      {"\x1b[21$", 0x1FB},     // SHIFT+f10
      {"\x1b[25~", 0x1F4},     // F13: SHIFT+f3
      {"\x1b[34~", 0x1FB},     // F20: SHIFT+f10
      {"\x1b[a", 0x13A},       // SHIFT+up
      {"\x1b[d", 0x13B},       // SHIFT+left
      {"\x1bOb", 0x103D},      // CTRL+down
      {"\x1bOc", 0x103C},      // CTRL+right
      {"\x1b\x1b[A", 0x83A},   // Alt+up: GRPH+up
      {"\x1b\x1b[6~", 0x836},  // Alt+Page Down
      {"\x1b\x1bOP", 0x8F2},   // Alt+f1
  });
  EXPECT_TRUE(decode_all("\x1b[?2026;2$y").empty());  // '$' elsewhere is no final byte
  // ESC pressed twice is still two ESC keys.
  std::vector<InputEvent> events = decode_all("\x1b\x1b");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].key, 0x001B);
  EXPECT_EQ(events[1].key, 0x001B);
  EXPECT_EQ(events[1].shift, 0);
}

TEST(TerminalInput, CharacterCodes) {
  struct CharCase {
    const char* bytes;
    std::uint16_t key;  // scan << 8 | character
  };
  const CharCase cases[] = {
      {"a", 0x1D61},    {"A", 0x1D41},  {"*", 0x272A}, {"\x11", 0x1011},   {"\r", 0x1C0D},
      {"\x7f", 0x0E08}, {"\t", 0x0F09}, {" ", 0x3420}, {"\x1b[A", 0x3A00}, {"\x1b[21~", 0x6B00},
  };
  for (const CharCase& c : cases) {
    std::vector<InputEvent> events = decode_all(c.bytes);
    ASSERT_EQ(events.size(), 1u) << c.bytes;
    EXPECT_EQ(events[0].key, c.key) << c.bytes;
  }
}

TEST(TerminalInput, LoneEscIsToldFromASequenceByTheTimeout) {
  cp932::IconvConverter conv;
  KeyDecoder decoder(kTimeoutMs, conv);
  decoder.feed("\x1b", 100);
  EXPECT_FALSE(decoder.next(100 + kTimeoutMs - 1));
  EXPECT_EQ(decoder.deadline(), 100 + kTimeoutMs);
  std::optional<InputEvent> esc = decoder.next(100 + kTimeoutMs);
  ASSERT_TRUE(esc);
  EXPECT_EQ(esc->key, 0x001B);
  EXPECT_FALSE(decoder.deadline());

  // The rest of a sequence arriving before the timeout joins it, in any number of pieces.
  decoder.feed("\x1b", 200);
  decoder.feed("[1", 220);
  EXPECT_FALSE(decoder.next(230));
  decoder.feed(";5A", 260);
  std::optional<InputEvent> up = decoder.next(260);
  ASSERT_TRUE(up);
  EXPECT_EQ(compose_key_code(up->key, up->shift), 0x103A);
}

// ESC before a CTRL key is no Alt chord (GRPH and CTRL together name no key a key file can
// bind): it is the ESC key, and the CTRL key follows as itself, so ESC typed quickly before
// CTRL+Q still leaves the quit key. Alt with other keys stays GRPH.
TEST(TerminalInput, EscBeforeACtrlKeyIsTheEscKeyAndThatKey) {
  struct Pair {
    const char* bytes;
    std::vector<int> codes;
  };
  const Pair cases[] = {
      {"\x1b\x11", {0x00, kQuitKey}},              // ESC, CTRL+Q
      {"\x1b\x1b[27;5;113~", {0x00, kQuitKey}},    // ESC, CTRL+Q in modifyOtherKeys
      {"\x1b\x01", {0x00, 0x101D}},                // ESC, CTRL+A
      {"\x1b\x1b[1;5A", {0x00, 0x103A}},           // ESC, CTRL+up
      {"\x1bq", {0x810}},                          // Alt+q: GRPH+Q
      {"\x1b\x1b[A", {0x83A}},                     // Alt+up
      {"\x1b\r", {0x81C}},                         // Alt+RETURN
  };
  for (const Pair& c : cases) {
    std::vector<int> codes;
    for (const InputEvent& e : decode_all(c.bytes)) codes.push_back(compose_key_code(e.key, e.shift));
    EXPECT_EQ(codes, c.codes) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(TerminalInput, SequencesCutShortByTheTimeout) {
  expect_codes({
      {"\x1b[", 0x81B},  // Alt+[
      {"\x1bO", 0x918},  // Alt+O: GRPH+SHIFT+O
  });
  // A sequence that stops in its parameters is dropped; what follows decodes normally.
  cp932::IconvConverter conv;
  KeyDecoder decoder(kTimeoutMs, conv);
  decoder.feed("\x1b[1;", 0);
  EXPECT_FALSE(decoder.next(kTimeoutMs));
  decoder.feed("a", 100);
  EXPECT_EQ(decoder.next(100)->key, 0x1D61);
}

TEST(TerminalInput, Utf8TextBecomesCp932Characters) {
  struct TextCase {
    const char* bytes;
    std::uint16_t key;
  };
  const TextCase cases[] = {
      {"\uFF71", 0x7FB1},  // half-width katakana: its byte as the character code
      {"\u00E9", 0x7F00},  // not in CP932: no character code
      {"\U0001F600", 0x7F00},
      {"\u00A5", 0x0D5C},  // the yen sign is the yen key
  };
  for (const TextCase& c : cases) {
    std::vector<InputEvent> events = decode_all(c.bytes);
    ASSERT_EQ(events.size(), 1u) << c.bytes;
    EXPECT_EQ(events[0].key, c.key) << c.bytes;
  }
  // A double-byte character: two keys, its lead byte and then its trail byte.
  struct DoubleCase {
    const char* bytes;
    std::vector<std::uint16_t> keys;
  };
  const DoubleCase doubles[] = {
      {"\u3042", {0x7F82, 0x7FA0}},                  // あ
      {"\u6F22\u5B57", {0x7F8A, 0x7FBF, 0x7F8E, 0x7F9A}},  // 漢字
      {"\u30BD", {0x7F83, 0x7F5C}},                  // ソ: a trail byte 0x5C
      {"\x1b[28450u", {0x7F8A, 0x7FBF}},             // a kitty text event: 漢
  };
  for (const DoubleCase& c : doubles) {
    std::vector<std::uint16_t> keys;
    for (const InputEvent& e : decode_all(c.bytes)) keys.push_back(e.key);
    EXPECT_EQ(keys, c.keys) << c.bytes;
  }
  // A character split between two reads is one key.
  cp932::IconvConverter conv;
  KeyDecoder decoder(kTimeoutMs, conv);
  decoder.feed("\xEF\xBD", 0);
  EXPECT_FALSE(decoder.next(1));
  decoder.feed("\xB1", 2);
  EXPECT_EQ(decoder.next(2)->key, 0x7FB1);
}

TEST(TerminalInput, BracketedPasteIsTextThatRunsNoKey) {
  struct PasteCase {
    const char* what;
    std::string bytes;
    std::vector<std::uint16_t> keys;
  };
  const PasteCase cases[] = {
      {"letters are text", "\x1b[200~aB\x1b[201~", {0x7F61, 0x7F42}},
      {"line ends and controls are dropped", "\x1b[200~a\r\nb\t\x1b\x7F\x1b[201~", {0x7F61, 0x7F62}},
      {"kanji are their Shift-JIS bytes", "\x1b[200~\u6F22\x1b[201~", {0x7F8A, 0x7FBF}},
      {"no Shift-JIS form", "\x1b[200~\u00E9x\x1b[201~", {0x7F00, 0x7F78}},
      {"keys again after the end", "\x1b[200~a\x1b[201~a\r", {0x7F61, 0x1D61, 0x1C0D}},
  };
  for (const PasteCase& c : cases) {
    std::vector<std::uint16_t> keys;
    for (const InputEvent& e : decode_all(c.bytes)) keys.push_back(e.key);
    EXPECT_EQ(keys, c.keys) << c.what;
  }
  // The end mark split between two reads still ends the paste.
  cp932::IconvConverter conv;
  KeyDecoder decoder(kTimeoutMs, conv);
  decoder.feed("\x1b[200~a\x1b[20", 0);
  EXPECT_EQ(decoder.next(1)->key, 0x7F61);
  EXPECT_FALSE(decoder.next(1));
  decoder.feed("1~a", 2);
  EXPECT_EQ(decoder.next(2)->key, 0x1D61);
  // A paste that never ends is forgotten with the program screen.
  decoder.feed("\x1b[200~", 3);
  EXPECT_FALSE(decoder.next(3));
  decoder.forget_paste();
  decoder.feed("a", 4);
  EXPECT_EQ(decoder.next(4)->key, 0x1D61);
}

TEST(TerminalInput, InvalidBytesGiveNoKey) {
  EXPECT_TRUE(decode_all("\xFF").empty());
  EXPECT_TRUE(decode_all("\xC0\xAF").empty());      // overlong
  EXPECT_TRUE(decode_all("\xED\xA0\x80").empty());  // a surrogate
  EXPECT_TRUE(decode_all("\xE3\x81").empty());      // cut short
  std::vector<InputEvent> events = decode_all("\xC3(");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key, 0x0828);  // the '(' after it is still a key
  EXPECT_TRUE(decode_all("\x1b[99~").empty());
  EXPECT_TRUE(decode_all("\x1b[1;5X").empty());
  EXPECT_TRUE(decode_all("\x1b[" + std::string(200, '1') + "~").empty());
}

TEST(TerminalInput, KeyboardProtocolKeys) {
  expect_codes({
      {"\x1b[97u", 29},          // a
      {"\x1b[97:65;2u", 0x11D},  // SHIFT+a, the shifted key reported
      {"\x1b[97;2u", 0x11D},     // SHIFT+a without it
      {"\x1b[56:42;2u", 0x127},  // SHIFT+8 where it types '*': SHIFT+:
      {"\x1b[45:95;2u", 51},     // SHIFT+- where it types '_': the _ key alone
      {"\x1b[49;2u", 0x101},     // SHIFT+1, no shifted key reported
      {"\x1b[97;5u", 0x101D},    // CTRL+a
      {"\x1b[113;5u", 0x1010},   // CTRL+q: the quit key
      {"\x1b[97;3u", 0x81D},     // Alt+a: GRPH+A
      {"\x1b[97;1:2u", 29},      // a repeated
      {"\x1b[13u", 28},          // RETURN
      {"\x1b[27u", 0},           // ESC, without waiting for a timeout
      {"\x1b[9;2u", 0x10F},      // SHIFT+TAB
      {"\x1b[127u", 14},         // BS
      {"\x1b[32;2u", 0x134},     // SHIFT+SPACE
      {"\x1b[57399u", 10},       // keypad 0
      {"\x1b[57414u", 28},       // keypad Enter
      {"\x1b[1;5:1A", 0x103A},   // CTRL+up pressed
      {"\x1b[3;1:2~", 57},       // DEL repeated
      {"\x1b[65393u", 0xFF},     // half-width katakana: text, no key of its own
  });
  EXPECT_TRUE(decode_all("\x1b[97;1:3u").empty());  // released keys give nothing
  EXPECT_TRUE(decode_all("\x1b[1;1:3A").empty());
  EXPECT_TRUE(decode_all("\x1b[57376u").empty());  // F13
}

TEST(TerminalInput, KeyboardProtocolModifiersAlone) {
  using Kind = InputEvent::Kind;
  std::vector<InputEvent> events = decode_all(
      "\x1b[57441;2u"      // left SHIFT pressed
      "\x1b[57442;6u"      // left CTRL pressed
      "\x1b[57448;6u"      // right CTRL pressed
      "\x1b[57442;6:3u"    // left CTRL released (right still held)
      "\x1b[57448;2:3u"    // right CTRL released
      "\x1b[57441;1:3u");  // SHIFT released
  const std::vector<InputEvent> expected = {
      {Kind::modifiers, 0, kShiftBit},
      {Kind::modifiers, 0, kShiftBit | kCtrlBit},
      {Kind::modifiers, 0, kShiftBit | kCtrlBit},
      {Kind::modifiers, 0, kShiftBit | kCtrlBit},
      {Kind::modifiers, 0, kShiftBit},
      {Kind::modifiers, 0, 0},
  };
  EXPECT_EQ(events, expected);
}

TEST(TerminalInput, QueryAnswers) {
  using Kind = InputEvent::Kind;
  std::vector<InputEvent> events = decode_all("\x1b[?15u\x1b[?62;22c\x1b[?1;2c");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Kind::protocol_reply);
  EXPECT_EQ(events[1].kind, Kind::attributes_reply);
  EXPECT_EQ(events[2].kind, Kind::attributes_reply);
  EXPECT_TRUE(decode_all("\x1b[>1;10;0c").empty());
}

// Random bytes in random pieces: nothing crashes, the buffer stays bounded, and afterwards a
// key decodes as usual.
TEST(TerminalInput, GarbageNeverCrashes) {
  std::mt19937 random(12345);
  const std::string alphabet =
      std::string("\x1b[O;:?0123456789~uABCDHFPQRSZ\x7f\x80\xc3\xe3\xff a");
  cp932::IconvConverter conv;
  KeyDecoder decoder(kTimeoutMs, conv);
  std::int64_t now = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string piece;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) piece += alphabet[random() % alphabet.size()];
    now += static_cast<std::int64_t>(random() % 80);
    decoder.feed(piece, now);
    while (decoder.next(now)) {
    }
  }
  now += 10 * kTimeoutMs;
  while (decoder.next(now)) {
  }
  EXPECT_FALSE(decoder.deadline());
  decoder.feed("z", now);
  EXPECT_EQ(decoder.next(now)->key, 0x297A);
  // More than the buffer holds at once is cut, never grown without bound.
  decoder.feed(std::string(3 * KeyDecoder::kMaxBuffered, 'a'), now);
  int keys = 0;
  while (decoder.next(now)) ++keys;
  EXPECT_EQ(keys, static_cast<int>(KeyDecoder::kMaxBuffered));
}

}  // namespace
}  // namespace qx::terminal
