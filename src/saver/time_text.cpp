#include "saver/time_text.hpp"

namespace qx::saver {
namespace {

// Two digits of a field; a value outside 0-99 keeps its last two digits, so the text always
// has its eight characters.
void put_field(char* out, int value) {
  const int v = value < 0 ? 0 : value % 100;
  out[0] = static_cast<char>('0' + v / 10);
  out[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

TimeText make_time_text(const dos::DateTime& time) {
  TimeText text{};
  put_field(&text[0], time.hour);
  text[2] = ':';
  put_field(&text[3], time.minute);
  text[5] = ':';
  put_field(&text[6], time.second);
  text[8] = '\0';
  return text;
}

}  // namespace qx::saver
