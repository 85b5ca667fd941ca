// The internal commands: two-letter words that act on the panes, the marks, the display, the
// files and the flow of the command. Each group of commands is a table of its own; a command
// reads its arguments with command_word (1-3) from the line that run_internal split.
#pragma once

#include <span>

#include "core/state.hpp"

namespace qx {

struct Qx;

// What a command line leaves for the rest of its command.
enum class Flow { next, drop_rest };

// How a command line ends: what it leaves for the rest of its command, and what it asks key
// dispatch to do once the command is done. A line that asks nothing of dispatch is its flow.
struct LineResult {
  constexpr LineResult(Flow line_flow, PostCommand line_request = PostCommand::nothing)
      : flow(line_flow), request(line_request) {}
  Flow flow;
  PostCommand request;
};

struct InternalCommand {
  char code[3];  // the command's two bytes ("s0", "d<"), NUL-terminated
  LineResult (*run)(Qx& qx);
};

// The groups: cursor and view; marks; sort order and display options; panes, directories and
// drives; renaming and the description file; copy, move, delete and "ge"; "lz"; the
// configuration files; pause, confirmation, the user screen and quit.
std::span<const InternalCommand> cursor_commands();
std::span<const InternalCommand> mark_commands();
std::span<const InternalCommand> display_commands();
std::span<const InternalCommand> pane_commands();
std::span<const InternalCommand> file_commands();
std::span<const InternalCommand> fileop_commands();
std::span<const InternalCommand> launch_commands();
std::span<const InternalCommand> config_commands();
std::span<const InternalCommand> flow_commands();

// Whether `code` (one or two bytes, NUL-terminated) is the code of an internal command.
bool is_internal_command(const char* code);

// Runs one internal command line. The command code is the line's first byte with its second
// when that is above 0x20: "cmp" runs as "cm", a one-letter word matches nothing. A code in no
// table writes "QX.KEYに変な内部コマンドがある" and the command goes on.
LineResult run_internal(Qx& qx, const char* line);

}  // namespace qx
