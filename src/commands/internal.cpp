/*
 * Finds an internal command by a linear search through the group tables and runs it on the words
 * split from its line. The key row check and the run share this lookup, so a code that passes the
 * check is one that run_internal can find.
 */
#include "commands/internal.hpp"

#include <array>
#include <cstring>

#include "commands/split_words.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

const InternalCommand* find_command(const char* code) {
  using Group = std::span<const InternalCommand> (*)();
  constexpr std::array<Group, 9> kGroups = {
      cursor_commands, mark_commands,   display_commands, pane_commands, file_commands,
      fileop_commands, launch_commands, config_commands,  flow_commands,
  };
  for (Group group : kGroups) {
    for (const InternalCommand& command : group()) {
      if (std::strcmp(command.code, code) == 0) return &command;
    }
  }
  return nullptr;
}

}  // namespace

bool is_internal_command(const char* code) { return find_command(code) != nullptr; }

LineResult run_internal(Qx& qx, const char* line) {
  // The split comes first because commands read their arguments from it. A failure here drops the
  // rest of the command; an unknown code does not.
  if (!split_words(qx, line)) {
    qx.con.put_string(msg::kMsgLineTooLong);
    return Flow::drop_rest;
  }
  char code[3] = {line[0], '\0', '\0'};
  if (static_cast<unsigned char>(line[1]) > 0x20) code[1] = line[1];
  const InternalCommand* command = find_command(code);
  if (command == nullptr) {
    qx.con.put_string(msg::kMsgBadCommand);
    return Flow::next;
  }
  return command->run(qx);
}

}  // namespace qx
