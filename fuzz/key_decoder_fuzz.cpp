// Terminal input: any bytes, fed in arbitrary pieces at arbitrary times, decode without a crash
// or a sanitizer report, and every event is a key the program can compose.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/terminal/key_decoder.hpp"
#include "text/host/iconv_converter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static qx::cp932::IconvConverter conv;  // opened once for the run
  qx::terminal::KeyDecoder decoder(50, conv);
  std::int64_t now = 0;
  // The first byte chooses how the rest is cut into reads and how much time passes between.
  const std::uint8_t plan = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t piece = 1 + (plan & 0x0F);
  while (!rest.empty()) {
    const std::size_t n = rest.size() < piece ? rest.size() : piece;
    decoder.feed(rest.substr(0, n), now);
    rest.remove_prefix(n);
    now += (plan >> 4) * 10;
    while (auto event = decoder.next(now)) {
      if (event->shift & ~0x19) std::abort();  // SHIFT, GRPH and CTRL only
    }
  }
  now += 1000;  // past every timeout: what is left is decoded as it stands
  while (auto event = decoder.next(now)) {
    if (event->shift & ~0x19) std::abort();
  }
  if (decoder.deadline()) std::abort();
  return 0;
}
