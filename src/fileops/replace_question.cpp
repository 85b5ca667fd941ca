/*
 * Prints the target's name and both files' facts once, then loops on the keyboard until a key maps
 * to an answer. The packed date and time serve twice: joined into one number to tell which file is
 * newer, and split into fields for display.
 */
#include "fileops/replace_question.hpp"

#include <cstdio>

#include "console/console.hpp"
#include "console/keyboard_layout.hpp"
#include "core/answer_key.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

constexpr int kScanY = 0x15;
constexpr int kScanN = 0x2E;
constexpr int kScanA = 0x1D;
constexpr std::uint16_t kEscKey = keys::kEsc << 8 | 0x1B;

// "YY-MM-DD HH:MM:SS" as the list's date and time columns write them.
struct StampText {
  char text[24];
};

StampText stamp_text(const FileFacts& facts) {
  StampText out{};
  // The year field counts from 1980: 25 gives 105 % 100, printed as " 5" because %2u pads with a
  // blank.
  const unsigned year = ((facts.date >> 9) + 80u) % 100u;
  std::snprintf(out.text, sizeof out.text, "%2u-%2u-%2u %2u:%2u:%2u", year,
                (facts.date >> 5) & 0x0Fu, facts.date & 0x1Fu,
                static_cast<unsigned>(facts.time >> 11), (facts.time >> 5) & 0x3Fu,
                (facts.time & 0x1Fu) * 2u);
  return out;
}

// The date fills the high half, so the time decides only between equal dates.
std::uint32_t moment(const FileFacts& facts) {
  return std::uint32_t{facts.date} << 16 | facts.time;
}

}  // namespace

ReplaceAnswer ask_replace(Qx& qx, const char* target, const FileFacts& there,
                          const FileFacts& source) {
  Console& con = qx.con;
  con.print_formatted(msg::kFmtReplaceTarget, target);
  if (moment(there) > moment(source)) con.put_string(msg::kMsgTargetIsNewer);
  con.print_formatted(msg::kFmtReplaceFacts, static_cast<unsigned long>(there.size),
                      stamp_text(there).text, static_cast<unsigned long>(source.size),
                      stamp_text(source).text);
  con.put_string(msg::kMsgReplaceAsk);
  for (;;) {
    const std::uint16_t key = wait_answer_key(qx);  // CTRL+Q quits here too
    if (key == kEscKey) return ReplaceAnswer::stop;
    // The high byte is the scan code; the character below it, which shift or kana changes, is
    // ignored.
    switch (key >> 8) {
      case kScanY:
        return ReplaceAnswer::replace;
      case kScanN:
        return ReplaceAnswer::keep;
      case kScanA:
        return ReplaceAnswer::replace_rest;
      default:
        break;  // not an answer: the question stands
    }
  }
}

}  // namespace qx
