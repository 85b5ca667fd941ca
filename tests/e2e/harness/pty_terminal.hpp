// A real program in a pseudo-terminal, its output fed to a terminal emulator (libvterm). Keys
// are written as a terminal sends them; waits poll the emulated screen until a deadline (never
// a fixed sleep); rows read back as UTF-8 text, cells with their colours and flags.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace qx::e2e {

using namespace std::chrono_literals;

// The user that Options::unprivileged runs a program as, where the tests run as root.
inline constexpr uid_t kUnprivilegedUid = 65534;
inline constexpr gid_t kUnprivilegedGid = 65534;

// One cell of the emulated screen.
struct ScreenCell {
  std::string text;  // UTF-8; "" for the right half of a double-width character
  int width = 1;     // 2 for a double-width character
  int fg = -1;       // palette index; -1 the default colour, -2 a direct colour
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

struct ExitStatus {
  bool exited = false;  // ended by exit(); otherwise killed by `signal`
  int code = -1;
  int signal = 0;
};

// What the emulator shows for a character of ambiguous width with Options::ambiguous_wide:
// U+FF21 FULLWIDTH LATIN CAPITAL LETTER A.
inline constexpr std::string_view kWideStandIn = "\xEF\xBC\xA1";

class PtyTerminal {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    std::vector<std::string> env;  // NAME=value, added to (or replacing in) ours
    std::string cwd;
    // Answer the progressive keyboard protocol query as kitty-like terminals do.
    bool keyboard_protocol = false;
    // Run the program as an unprivileged user (nobody) where the tests run as root; elsewhere
    // the tests' own user is one already.
    bool unprivileged = false;
    // Draw characters of East Asian width "ambiguous" two cells wide, as terminals set for
    // Japanese users do (xterm -cjk_width). libvterm has no such setting: each of them reaches
    // it as kWideStandIn, a wide character, so it takes two cells and the cell beside it
    // behaves as it does on such a terminal; the stand-in shows where one was drawn.
    bool ambiguous_wide = false;
  };

  PtyTerminal(const std::vector<std::string>& argv, const Options& options);
  explicit PtyTerminal(const std::vector<std::string>& argv) : PtyTerminal(argv, Options{}) {}
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Writes bytes as the terminal's keyboard would send them.
  void send(std::string_view bytes);
  // Reads output until `done` holds or the deadline passes; false on the deadline.
  bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);
  bool wait_for_text(std::string_view utf8, std::chrono::milliseconds timeout = 10s);

  // Rows are 1-based: the row as UTF-8 (a double-width character once), trailing blanks cut.
  std::string row(int row) const;
  std::string screen_text() const;  // all rows, each followed by "\n"
  ScreenCell cell(int column, int row) const;
  int cursor_column() const;  // 1-based
  int cursor_row() const;
  bool cursor_visible() const { return props_.cursor_visible; }
  int cursor_shape() const { return props_.cursor_shape; }  // 1 block, 2 underline, 3 bar
  bool alternate_screen() const { return props_.alternate_screen; }

  void resize(int columns, int rows);
  void signal(int sig);
  // Waits for the program's end, reading its last output.
  ExitStatus wait_exit(std::chrono::milliseconds timeout = 10s);
  bool running();

  std::uint64_t bytes_received() const { return bytes_received_; }
  // Everything the program wrote, as bytes.
  const std::string& output() const { return output_; }
  // The modes of the terminal as the program left them (read from the terminal side).
  termios modes() const;
  pid_t pid() const { return pid_; }
  // The terminal's foreground process group (the job a shell runs in the foreground).
  pid_t foreground_group() const;

 private:
  // What the emulator reports of the terminal's modes.
  struct Props {
    bool cursor_visible = true;
    int cursor_shape = 1;
    bool alternate_screen = false;
  };

  void pump(int timeout_ms);
  std::string as_drawn(std::string_view bytes);
  void reap(bool wait);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  ExitStatus status_{};
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int columns_;
  int rows_;
  std::uint64_t bytes_received_ = 0;
  std::string output_;
  bool keyboard_protocol_ = false;
  bool ambiguous_wide_ = false;
  std::string utf8_tail_;          // the start of a character that the next read completes
  std::size_t protocol_scan_ = 0;  // where the search for the next query goes on
  Props props_;
};

// The directory of the built programs.
std::string bin_path(std::string_view program);

}  // namespace qx::e2e
