// Internal commands: co mo de rm ge.
#include <array>
#include <optional>
#include <string>

#include "commands/internal.hpp"
#include "commands/path_words.hpp"
#include "commands/split_words.hpp"
#include "fileops/copy.hpp"
#include "fileops/delete.hpp"
#include "fileops/refresh.hpp"

namespace qx {
namespace {

// A copy or move not made drops the rest of the command; one the user stopped cancels it too.
LineResult line_result(CopyResult copied) {
  switch (copied) {
    case CopyResult::copied:
    case CopyResult::kept:
      break;
    case CopyResult::not_copied:
      return Flow::drop_rest;
    case CopyResult::cancelled:
      return {Flow::drop_rest, PostCommand::cancelled};
  }
  return Flow::next;
}

// A refused tree cancels the command and lets its lines go on; a stopped one drops them.
LineResult line_result(DeleteResult deleted) {
  switch (deleted) {
    case DeleteResult::go_on:
      break;
    case DeleteResult::refused:
      return {Flow::next, PostCommand::cancelled};
    case DeleteResult::stopped:
      return {Flow::drop_rest, PostCommand::cancelled};
  }
  return Flow::next;
}

// "co" source target option: a copy that is not made drops the rest of the command; one the
// user kept from replacing a file (the option asks) lets it go on. Host paths are taken in
// their DOS form; one on no drive drops the rest too. A third word that is no option is what
// a blank cut off the target.
LineResult copy_command(Qx& qx) {
  const std::optional<std::string> from = dos_path_word(qx, command_word(qx, 1));
  const std::optional<std::string> to = from ? dos_path_word(qx, command_word(qx, 2)) : from;
  if (!from || !to) return Flow::drop_rest;
  const char* option = command_word(qx, 3);
  const Replace replace = replace_option(option);
  if (option[0] != '\0' && replace == Replace::without_question) {
    report_name(qx, to->c_str(), option);
  }
  return line_result(copy_file(qx, from->c_str(), to->c_str(), CopyMode::plain, replace));
}

// "mo" source target option: "?" asks before a read-only source is deleted, "r" before the
// copy replaces a file.
LineResult move_command(Qx& qx) {
  const std::optional<std::string> from = dos_path_word(qx, command_word(qx, 1));
  const std::optional<std::string> to = from ? dos_path_word(qx, command_word(qx, 2)) : from;
  if (!from || !to) return Flow::drop_rest;
  return line_result(move_file(qx, from->c_str(), to->c_str(), command_word(qx, 3)));
}

// "de" file option.
LineResult delete_command(Qx& qx) {
  return line_result(delete_path(qx, command_word(qx, 1), command_word(qx, 2), DeleteMode::file));
}

// "rm" directory option.
LineResult remove_command(Qx& qx) {
  return line_result(
      delete_path(qx, command_word(qx, 1), command_word(qx, 2), DeleteMode::directory));
}

// "ge".
LineResult refresh_command(Qx& qx) {
  if (refresh_entry(qx)) return Flow::next;
  return {Flow::drop_rest, PostCommand::cancelled};
}

constexpr std::array<InternalCommand, 5> kCommands = {{
    {"co", copy_command},
    {"mo", move_command},
    {"de", delete_command},
    {"rm", remove_command},
    {"ge", refresh_command},
}};

}  // namespace

std::span<const InternalCommand> fileop_commands() { return kCommands; }

}  // namespace qx
