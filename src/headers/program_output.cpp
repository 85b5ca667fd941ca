/*
 * Reduces a program's output to its last three lines that hold more than blanks, rids each of
 * control bytes and puts it on the console after a line break. The lines are views into the
 * output, not copies.
 */
#include "headers/program_output.hpp"

#include <string>
#include <vector>

#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr std::size_t kShownLines = 3;
constexpr std::size_t kLineBytes = 79;

std::string shown_line(std::string_view line) {
  std::string shown;
  for (char c : line) {
    auto b = static_cast<unsigned char>(c);
    if (b == '\t') {
      shown.push_back(' ');
    } else if (b >= 0x20 && b != 0x7F) {
      shown.push_back(c);
    }
  }
  // Cutting comes after the control bytes are gone, so only bytes that are shown count toward the
  // 79.
  shown.resize(sjis::cut_length(shown, kLineBytes));
  return shown;
}

// The non-empty lines of the text, the last few of them.
std::vector<std::string_view> last_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) lines.push_back(line);
    if (lines.size() > kShownLines) lines.erase(lines.begin());
    start = end + 1;
  }
  return lines;
}

}  // namespace

void show_program_output(Console& con, std::string_view output) {
  if (output.empty()) return;
  for (std::string_view line : last_lines(output)) {
    con.put_string("\r\n");
    con.put_string(shown_line(line));
  }
  // Trailing blanks, TABs and CRs are passed over: a line end followed by two blanks still counts
  // as ending the output, while a bare "done" does not.
  std::size_t end = output.find_last_not_of(" \t\r");
  if (end != std::string_view::npos && output[end] == '\n') con.put_string("\r\n");
}

}  // namespace qx
