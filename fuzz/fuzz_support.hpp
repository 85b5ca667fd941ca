// What the configuration readers' fuzz targets share: a Qx on the in-memory console over host
// services that the readers never reach, and checks on the tables and the screen.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/qx.hpp"
#include "dos/host/host_dos.hpp"
#include "screen/memory_console.hpp"

namespace qx::fuzz {

class FixedClock : public dos::Clock {
 public:
  dos::DateTime now() override { return {}; }
};

struct Run {
  Run() : qx(std::make_unique<Qx>(services(), con, clock)) {}

  static dos::Dos& services() {
    static dos::HostDos dos(dos::HostEnvironment{{{"QX_DRIVES", "A=/"}}, "/"});
    return dos;
  }

  MemoryConsole con;
  FixedClock clock;
  std::unique_ptr<Qx> qx;
};

inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// The screen's bytes row after row without blanks, so that a text is found wherever the
// console wrapped it.
inline std::string screen_without_blanks(const MemoryConsole& con) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (char c : con.row_bytes(row)) {
      if (c != ' ') out += c;
    }
  }
  return out;
}

// `format` filled with `text`, without blanks and line ends.
inline std::string formatted_without_blanks(const char* format, const char* text) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, text);
  std::string out;
  for (char c : std::string_view(buffer)) {
    if (c != ' ' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

// Whether the text `p` points at ends inside [first, first + size).
inline bool ends_inside(const char* p, const char* first, std::size_t size) {
  if (p < first || p >= first + size) return false;
  return std::string_view(p, static_cast<std::size_t>(first + size - p)).find('\0') !=
         std::string_view::npos;
}

}  // namespace qx::fuzz
