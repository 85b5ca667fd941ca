// What the configuration readers' fuzz targets share: a Qx on the in-memory console over host
// services that the readers never reach, and checks on the tables and the screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "config/line_source.hpp"
#include "core/exits.hpp"
#include "core/qx.hpp"
#include "dos/host/table/host_table.hpp"
#include "console/memory_console.hpp"

namespace qx::fuzz {

class FixedClock : public dos::Clock {
 public:
  dos::DateTime now() override { return {}; }
};

struct Run {
  Run() : qx(std::make_unique<Qx>(services(), con, clock)) {}

  static dos::Dos& services() {
    static dos::Dos dos = dos::host_dos(dos::HostEnvironment{{{"QX_DRIVES", "A=/"}}, "/"});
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

// Whether the screen shows `format` filled with one of `texts` (an error the reader may end with).
inline bool shows_one_of(const MemoryConsole& con, const char* format,
                         std::initializer_list<const char*> texts) {
  std::string screen = screen_without_blanks(con);
  for (const char* text : texts) {
    if (screen.find(formatted_without_blanks(format, text)) != std::string::npos) return true;
  }
  return false;
}

// Reads `data` twice with `read` (the second read starts over on the tables the first one
// left): each read builds whole tables (`check_tables`) or ends with exit code 1 and one of
// the errors `format` and `texts` give.
template <class Read, class Check>
int read_twice(const std::uint8_t* data, std::size_t size, Read read, Check check_tables,
               const char* format, std::initializer_list<const char*> texts) {
  Run run;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (int pass = 0; pass < 2; ++pass) {
    config::MemoryLines lines(bytes);
    try {
      read(*run.qx, lines);
    } catch (const ProgramEnd& end) {
      require(end.exit_code == kExitError, "exit code 1");
      require(shows_one_of(run.con, format, texts), "the error shows one of its texts");
      return 0;
    }
    check_tables(*run.qx);
  }
  return 0;
}

}  // namespace qx::fuzz
