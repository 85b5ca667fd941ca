// qxlha: unpacks members of LZH archives as the file selector's extension table expects, and
// makes archives.
//   qxlha e ARCHIVE DEST MEMBER...   the named members into DEST, under upper-case 8.3 names
//   qxlha x ARCHIVE DEST             every member, with its directories, below DEST
//   qxlha l ARCHIVE                  the member list
//   qxlha a [-0|-1|-2] [-f|-u] ARCHIVE FILE...   files and directory trees into a new archive
//                                    (-f: replacing one of the name; -u: after its members)
// It never writes outside DEST, never through a link, never over an existing file (an
// archive only with -f), and never leaves a half-written file under a member's or archive's
// name.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands.hpp"
#include "messages.hpp"
#include "new_file.hpp"
#include "pack.hpp"

namespace {

// "a [-0|-1|-2] [-f|-u] ARCHIVE FILE...": the options, then the words after them; nothing when
// an option is unknown or no file is named.
std::optional<std::span<const std::string>> pack_words(std::span<const std::string> words,
                                                       qxlha::PackOptions& options) {
  while (!words.empty() && words[0].size() == 2 && words[0][0] == '-') {
    const char c = words[0][1];
    if (c >= '0' && c <= '2') {
      options.level = c - '0';
    } else if (c == 'f') {
      options.replace = true;
    } else if (c == 'u') {
      options.append = true;
    } else {
      return std::nullopt;
    }
    words = words.subspan(1);
  }
  if (words.size() < 2) return std::nullopt;
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  qxlha::remove_temporary_on_signals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? "" : args[0];
  if (command == "e" && args.size() >= 4) {
    return qxlha::extract_named(args[1], args[2], std::span(args).subspan(3));
  }
  if (command == "x" && args.size() == 3) return qxlha::extract_all(args[1], args[2]);
  if (command == "l" && args.size() == 2) return qxlha::list_members(args[1]);
  qxlha::PackOptions options;
  if (command == "a") {
    if (auto words = pack_words(std::span(args).subspan(1), options)) {
      return qxlha::pack_files(options, (*words)[0], words->subspan(1));
    }
  }
  std::fputs(qxlha::msg::kUsage, stderr);
  return 2;
}
