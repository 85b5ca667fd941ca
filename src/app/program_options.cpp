/*
 * Sorts the command line's words into those that qx answers about itself and those that it must
 * refuse. For the first, only the leading word is looked up in a table, and the function in its
 * row builds the answer. For the second, each word is tested in turn until one has a problem. The
 * usage text takes its lines for the self-answering words from the same table, so a row added
 * there is both answered and listed.
 */
#include "app/program_options.hpp"

#include <array>

namespace qx {
namespace {

// The views must point at text that outlives the table, as the string literals in its rows do. The
// function gets the words after the option; the present ones ignore them.
struct ProgramOption {
  std::string_view names[2];  // long and short form; an empty name is none
  std::string_view help;      // its line in the usage
  ProgramAnswer (*answer)(std::span<const std::string_view> rest);
};

ProgramAnswer help_answer(std::span<const std::string_view>) { return {usage_text(), 0}; }

ProgramAnswer version_answer(std::span<const std::string_view>) {
  // The text is joined from adjacent literals, so QX_VERSION has to be defined as a quoted string.
  return {"qx " QX_VERSION "\n", 0};
}

// Further words of this kind join the table; the usage lists them all.
constexpr std::array kOptions{
    ProgramOption{{"--help", "-h"}, "print this summary and exit", help_answer},
    ProgramOption{{"--version", ""}, "print the version and exit", version_answer},
};

// Names match whole and with case, so "--Help" is not found. Empty names are skipped, or an empty
// first word would match the missing short form of --version. The pointer returned stays valid
// because the table is static.
const ProgramOption* find_option(std::string_view word) {
  for (const ProgramOption& option : kOptions)
    for (std::string_view name : option.names)
      if (!name.empty() && name == word) return &option;
  return nullptr;
}

}  // namespace

std::optional<ProgramAnswer> answer_program_option(std::span<const std::string_view> words) {
  // An empty span has no front() to read, so this test has to come first.
  if (words.empty()) return std::nullopt;
  const ProgramOption* option = find_option(words.front());
  if (!option) return std::nullopt;
  return option->answer(words.subspan(1));
}

namespace {

constexpr char kUsageLine[] = "Usage: QX.BAT [-o<letters>] [-s<digit>] [directory [directory]]\n";

bool is_option_word(std::string_view word) {
  // A lone "-" or "/" counts as an option word too; an empty word does not.
  return !word.empty() && (word[0] == '/' || word[0] == '-');
}

// Why an option word is none of qx's, or nothing when it is one.
std::optional<std::string> option_problem(std::string_view word) {
  // A word of one character gets the letter '\0', which matches neither option and so ends as
  // unknown.
  const char letter = word.size() >= 2 ? word[1] : '\0';
  if (letter == 'o' || letter == 'O') return std::nullopt;
  if (letter == 's' || letter == 'S') {
    // The length must be exactly three: "-s3" passes, while "-s", "-s9" and "-s12" all get the
    // message about the digit.
    if (word.size() == 3 && word[2] >= '0' && word[2] <= '6') return std::nullopt;
    return "the sort order is one digit 0 to 6";
  }
  return "unknown option";
}

// The word as it may be shown: control bytes become '?'.
std::string shown_word(std::string_view word) {
  // At most 64 bytes of the word are shown, which bounds the length of the message.
  std::string out(word.substr(0, 64));
  for (char& c : out) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would turn
    // into '?' as well.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

}  // namespace

std::optional<std::string> bad_option_text(std::span<const std::string_view> words) {
  for (std::string_view word : words) {
    if (!is_option_word(word)) continue;
    // The first word with a problem ends the search, so one message is given however many words
    // are wrong.
    if (std::optional<std::string> why = option_problem(word)) {
      return "qx: " + shown_word(word) + ": " + *why + "\n" + kUsageLine +
             "Try 'qx --help' for more.\n";
    }
  }
  return std::nullopt;
}

std::string usage_text() {
  std::string text =
      std::string(kUsageLine) +
      "       qx [same arguments]\n"
      "\n"
      "Two-pane file selector with one-line headers, in the manner of MS-DOS.\n"
      "Start it through QX.BAT, which gives it a private TMP and finds its\n"
      "configuration on PATH.\n"
      "\n"
      "Options (after - or /, letters in either case):\n"
      "  -o<letters>   display: U two panes, S sizes, D dates, T dates and times,\n"
      "                A attribute letters; -o alone switches them all off\n"
      "  -s<digit>     sort order: 0 directory order (host names in byte order; an\n"
      "                image's own order), 1 name, 2 extension, 3 newest first,\n"
      "                4 oldest first, 5 largest first, 6 smallest first\n"
      "  directory     a directory (A:\\DOC) for the first pane, a second one for the\n"
      "                second pane; it may end in a file to put the cursor on\n";
  for (const ProgramOption& option : kOptions) {
    std::string names(option.names[0]);
    if (!option.names[1].empty()) names += ", " + std::string(option.names[1]);
    // Pads the names to 14 columns so the help lines up with the fixed lines above: "--help, -h"
    // has 10 characters and gets 4 spaces. Longer names keep their length, since a plain resize to
    // 14 would cut them.
    names.resize(names.size() < 14 ? 14 : names.size(), ' ');
    text += "  " + names + std::string(option.help) + "\n";
  }
  // Answered by the program itself, on the host's image files and configuration.
  text +=
      "  --partitions IMAGE...\n"
      "                print the partition table of each disk image and exit\n"
      "  --check-config\n"
      "                read QX.KEY and QX.EXT as qx would (along PATH), print what\n"
      "                they hold that qx cannot take, and exit (1 if anything)\n"
      "\n"
      "Environment:\n"
      "  TMP           temporary directory of this user's own, ending in /\n"
      "                (QX.BAT sets one up)\n"
      "  PATH          where QX.KEY, QX.EXT and the programs a key names are found\n"
      "  QX_DRIVES     the drives, X=/host/dir or X=/file.img separated by ;\n"
      "                (X=/disk.hdi:2 the second partition of a hard disk image)\n"
      "                (default A=$HOME;Z=/)\n"
      "  QX_LABELS     volume labels of drives, X=LABEL separated by ;\n"
      "\n"
      "Keys are bound in QX.KEY; CTRL+Q quits. See man qx.\n";
  return text;
}

}  // namespace qx
