// A key's command on any key file and any keys: the row chosen for an entry whose name is at
// its field's limits, the command expanded (macros, variables whose values hold markers, "!",
// ";;" and control bytes, "$M" over marked entries, the editor driven by the keys), and the
// lines split and run as far as the internal commands that change no file go. Every line stays
// inside the command buffer, every word inside the word buffer, every cursor on its pane; the
// program ends only with one of its fatal errors.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "app/dispatch.hpp"
#include "commands/command_lines.hpp"
#include "commands/expand.hpp"
#include "commands/internal.hpp"
#include "commands/split_words.hpp"
#include "config/key_file.hpp"
#include "fuzz_support.hpp"

namespace qx::fuzz {
namespace {

dos::Dos& command_services() {
  static dos::Dos dos = dos::host_dos(dos::HostEnvironment{{{"QX_DRIVES", "A=/"},
                                                {"V", "\x01\x02;;!x $C %%"},
                                                {"LOW", "qu"},
                                                {"BIG", std::string(9000, 'b')}},
                                               "/"});
  return dos;
}

void put_entry(FileEntry& e, const char* name, const char* ext, std::uint8_t attr) {
  std::strncpy(e.name, name, sizeof e.name - 1);
  std::strncpy(e.ext, ext, sizeof e.ext - 1);
  std::snprintf(e.display_name, sizeof e.display_name, "%-8s%-4s", e.name, e.ext);
  e.attr = attr;
}

// Pane 0 at a directory of 79 bytes with names at their limits, one a trail byte 0x5C, one
// beginning with "!"; pane 1 empty.
void set_panes(Qx& qx, std::uint8_t cursor) {
  std::string deep = "A:\\";
  while (deep.size() + 9 <= 79) deep += "DDDDDDDD\\";
  std::memcpy(qx.pane[0].path, deep.c_str(), deep.size() + 1);
  std::strcpy(qx.pane[1].path, "A:\\");
  put_entry(qx.file_table[0][0], "ABCDEFGH", ".TXT", 0x40);
  put_entry(qx.file_table[0][1], "\x95\x5C\x95\x5C", ".\x95\x5C", 0x40);
  put_entry(qx.file_table[0][2], "!RUN", "", 0x10);
  put_entry(qx.file_table[0][3], "LABEL", "", 0x08);
  qx.pane[0].entry_count = 4;
  qx.pane[0].cursor = static_cast<std::int16_t>(cursor % 4);
  qx.pane[1].entry_count = 0;
  qx.marked_count = 2;
  std::strcpy(qx.date_text, "07/15/91");
}

bool changes_no_file(const char* line) {
  static constexpr const char* kSafe[] = {"up", "do", "pu", "pd", "to", "en", "ru",
                                          "rd", "m1", "ms", "mx", "mr", "cm", "on",
                                          "si", "da", "uo", "at", "pa", "ok", "us"};
  for (const char* code : kSafe) {
    if (line[0] == code[0] && line[1] == code[1]) return true;
  }
  return false;
}

void check_state(const Qx& qx) {
  const CommandBuffer& b = qx.com_buf;
  require(b.line_count >= 0 && b.line_count <= kComMax, "the line count");
  for (int n = 0; n < b.line_count; ++n) {
    const auto start = static_cast<std::size_t>(b.lines[static_cast<std::size_t>(n)]);
    require(start < kComBuf, "a line begins in the buffer");
    require(std::memchr(&b.text[start], '\0', b.text.size() - start) != nullptr, "a line ends");
  }
  const CommandWords& w = qx.command_words;
  for (const char* word : w.word) {
    if (word == nullptr) continue;
    require(ends_inside(word, w.buffer.data(), w.buffer.size()), "a word lies in the buffer");
  }
  for (const PaneState& p : qx.pane) {
    require(p.cursor >= 0 && p.cursor <= std::max(p.entry_count - 1, 0), "the cursor");
    require(p.top >= 0, "the top");
  }
}

void run_lines(Qx& qx) {
  for (int n = 0; n < qx.com_buf.line_count; ++n) {
    char* line = command_line(qx, n);
    cut_comment(qx, line);
    if (line[0] < 'a' || line[0] > 'z' || !written_by_user(qx, line)) {
      // Programs and the hand-off are not started here; their words are.
      (void)split_words(qx, line);
      continue;
    }
    const LineResult result = changes_no_file(line) ? run_internal(qx, line) : Flow::next;
    require(result.request != PostCommand::program_ran, "no program ran");
    if (result.flow == Flow::drop_rest) return;
    check_state(qx);
  }
}

}  // namespace
}  // namespace qx::fuzz

// The bytes up to the first NUL are the key file; the pairs after it are the keys typed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qx;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(bytes.find('\0'), bytes.size());
  MemoryConsole con;
  fuzz::FixedClock clock;
  Qx qx(fuzz::command_services(), con, clock);
  for (std::size_t i = split + 1; i + 1 < bytes.size(); i += 2) {
    con.push_key(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                            static_cast<unsigned char>(bytes[i + 1])));
  }
  fuzz::set_panes(qx, size > 0 ? data[0] : 0);
  try {
    config::MemoryLines lines(bytes.substr(0, split));
    read_key_lines(qx, lines);
    const std::uint16_t key =
        qx.bindings[0].code >= 0 ? static_cast<std::uint16_t>(qx.bindings[0].code) : 0;
    const std::optional<int> row = choose_binding(qx, key);
    if (!row) return 0;
    if (expand_command(qx, *row) == Expansion::completed) {
      fuzz::check_state(qx);
      fuzz::run_lines(qx);
    }
    fuzz::check_state(qx);
  } catch (const ProgramEnd& end) {
    fuzz::require(end.exit_code == kExitError, "only a fatal error ends the program");
  } catch (const KeyScriptExhausted&) {
    // The keys ran out in the editor or a prompt: as far as this input goes.
  }
  return 0;
}
