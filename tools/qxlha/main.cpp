// qxlha: unpacks members of LZH archives as the file selector's extension table expects.
//   qxlha e ARCHIVE DEST MEMBER...   the named members into DEST, under upper-case 8.3 names
//   qxlha x ARCHIVE DEST             every member, with its directories, below DEST
//   qxlha l ARCHIVE                  the member list
// It never writes outside DEST, never through a link, never over an existing file, and never
// leaves a half-written file under a member's name.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "commands.hpp"
#include "messages.hpp"
#include "new_file.hpp"

int main(int argc, char** argv) {
  qxlha::remove_temporary_on_signals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? "" : args[0];
  if (command == "e" && args.size() >= 4) {
    return qxlha::extract_named(args[1], args[2], std::span(args).subspan(3));
  }
  if (command == "x" && args.size() == 3) return qxlha::extract_all(args[1], args[2]);
  if (command == "l" && args.size() == 2) return qxlha::list_members(args[1]);
  std::fputs(qxlha::msg::kUsage, stderr);
  return 2;
}
