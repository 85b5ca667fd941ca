// A small program on the terminal console, for the end-to-end tests of the terminal backend.
//   console_demo draw     the test screen (all attributes, Shift-JIS, placeholders, control
//                         bytes, the vertical line); 'i' then 'g' runs idle passes; 'q' quits
//   console_demo keys     shows each key read (code, shift_state, a count) and the
//                         modifiers held between keys; f10 shows the user screen until a key
//   console_demo message  writes into the message area and ends with exit code 3
//   console_demo user     text written through on the user screen, then both surfaces
//   console_demo external an external program between the screens
// Option --esc-timeout N sets the ESC timeout in milliseconds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "console/terminal/terminal_console.hpp"
#include "text/host/iconv_converter.hpp"

namespace {

using qx::TerminalConsole;

std::string sjis(const char* utf8) {
  qx::cp932::IconvConverter converter;
  std::string out;
  converter.from_utf8(utf8, out, "?");
  return out;
}

void put_at(TerminalConsole& con, int column, int row, std::uint16_t attribute,
            const std::string& text) {
  con.goto_xy(column, row);
  con.set_attribute(attribute);
  con.put_string(text);
}

// The test screen; drawn again unchanged by every idle pass.
void draw_screen(TerminalConsole& con) {
  con.set_window(1, 1, 80, 25);
  for (int colour = 0; colour < 16; ++colour) {
    char label[8];
    std::snprintf(label, sizeof label, "C%02d", colour);
    put_at(con, 1 + colour * 5, 1, static_cast<std::uint16_t>(colour), label);
  }
  put_at(con, 1, 2, 0x107, "BLINK");
  put_at(con, 7, 2, 0x207, "REVERSE");
  put_at(con, 15, 2, 0x407, "UNDER");
  put_at(con, 21, 2, 0x70E, "ALL");
  put_at(con, 25, 2, 0x403, "TITLE");
  put_at(con, 1, 3, 0x0F, sjis("日本語ﾃｷｽﾄと漢字"));
  put_at(con, 79, 4, 0x0F, "A" + sjis("漢"));  // no room at column 80: to the next line
  // Bytes CP932 cannot decode: 0x80, 0xA0, 0xFD and the unassigned pair 0x85 0x40.
  put_at(con, 1, 6, 0x0F, std::string("\x80\xA0\xFD\x85\x40", 5));
  con.goto_xy(1, 7);
  for (char c : {'\0', '\x01', '\x1F', '\x7F'}) con.put_char(c);
  put_at(con, 1, 8, 0x803, " ");
  put_at(con, 2, 8, 0x80F, "X");
  put_at(con, 1, 9, 0x0F, sjis("日本"));
  put_at(con, 2, 9, 0x0F, "x");  // over the right half of the first character
  con.set_attribute(0x0F);
  con.goto_xy(10, 12);
  con.set_cursor_shape(2);
}

int run_draw(TerminalConsole& con) {
  con.text_mode_25();
  draw_screen(con);
  while (true) {
    const std::uint16_t key = con.wait_key();
    const char c = static_cast<char>(key & 0xFF);
    if (c == 'q') return 0;
    if (c != 'i') continue;
    put_at(con, 1, 14, 0x0F, "IDLE START");
    con.goto_xy(10, 12);
    while ((con.wait_key() & 0xFF) != 'g') {
    }
    for (int pass = 0; pass < 50; ++pass) {
      draw_screen(con);
      put_at(con, 1, 14, 0x0F, "IDLE START");
      con.goto_xy(10, 12);
      con.poll_key(1);
    }
    put_at(con, 1, 14, 0x0F, "IDLE DONE ");
    con.goto_xy(10, 12);
  }
}

// As the main loop does: poll with a wait, the key with shift_state; without a key, the
// modifiers held now.
int run_keys(TerminalConsole& con) {
  con.text_mode_25();
  con.set_cursor_shape(0);
  put_at(con, 1, 1, 0x0F, "KEYS");
  for (int count = 1;;) {
    const std::uint16_t key = con.poll_key(20);
    const std::uint8_t shift = con.shift_state();
    char line[64];
    if (key == 0) {
      std::snprintf(line, sizeof line, "HELD %02X", shift);
      con.goto_xy(1, 3);
    } else {
      std::snprintf(line, sizeof line, "KEY %04X SHIFT %02X N %d", key, shift, count++);
      con.goto_xy(1, 2);
    }
    if (key >> 8 == 0x6B) {  // f10: the user screen, then the program screen again
      qx::ScreenBuffer buffer{};
      con.restore_screen(buffer);
      con.put_string("USER SCREEN\r\n");
      con.wait_key();
      con.goto_xy(1, 2);
    }
    con.put_string(line);
    con.clear_to_eol();
  }
}

// An external program between the two screens: it runs with the terminal's original modes.
int run_external(TerminalConsole& con) {
  con.text_mode_25();
  put_at(con, 1, 1, 0x0F, "PROGRAM SCREEN");
  con.wait_key();
  qx::ScreenBuffer buffer{};
  con.restore_screen(buffer);
  con.external_program_starts();
  const int status = std::system("echo child running; read line; echo child got $line");
  con.external_program_ended();
  con.put_string(status == 0 ? "after the child\r\n" : "the child failed\r\n");
  con.wait_key();
  con.text_mode_25();
  put_at(con, 1, 1, 0x0F, "PROGRAM SCREEN AGAIN");
  con.wait_key();
  return 0;
}

int run_message(TerminalConsole& con) {
  con.text_mode_25();
  put_at(con, 1, 1, 0x0F, "PROGRAM SCREEN");
  con.set_window(1, 23, 80, 25);
  con.goto_xy(1, 3);
  con.put_string(sjis("\r\nエラー :テスト\r\n"));
  con.put_string(sjis("\r\nconsole_demo を終了しました。\r\n"));
  con.finish();
  return 3;
}

int run_user(TerminalConsole& con) {
  con.put_string(sjis("ユーザー画面\r\n"));
  con.set_attribute(0x04);
  con.put_string("red text\r\n");
  con.wait_key();
  con.text_mode_25();
  put_at(con, 1, 1, 0x0F, "PROGRAM SCREEN");
  con.wait_key();
  qx::ScreenBuffer buffer{};
  con.restore_screen(buffer);
  con.set_attribute(0x0F);
  con.put_string("back on the user screen\r\n");
  con.wait_key();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qx::TerminalOptions options;
  std::string mode = argc > 1 ? argv[1] : "draw";
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--esc-timeout") == 0) options.esc_timeout_ms = std::atoi(argv[i + 1]);
  }
  std::string error;
  std::unique_ptr<TerminalConsole> con = TerminalConsole::open(options, &error);
  if (!con) {
    std::fprintf(stderr, "console_demo: %s\n", error.c_str());
    return 2;
  }
  if (mode == "keys") return run_keys(*con);
  if (mode == "message") return run_message(*con);
  if (mode == "user") return run_user(*con);
  if (mode == "external") return run_external(*con);
  return run_draw(*con);
}
