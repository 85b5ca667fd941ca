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

Flow flow(bool go_on) { return go_on ? Flow::next : Flow::drop_rest; }

// "co" source target option: a copy that is not made drops the rest of the command; one the
// user kept from replacing a file (the option asks) lets it go on. Host paths are taken in
// their DOS form; one on no drive drops the rest too. A third word that is no option is what
// a blank cut off the target.
Flow copy_command(Qx& qx) {
  const std::optional<std::string> from = dos_path_word(qx, command_word(qx, 1));
  const std::optional<std::string> to = from ? dos_path_word(qx, command_word(qx, 2)) : from;
  if (!from || !to) return Flow::drop_rest;
  const char* option = command_word(qx, 3);
  const Replace replace = replace_option(option);
  if (option[0] != '\0' && replace == Replace::without_question) {
    report_name(qx, to->c_str(), option);
  }
  return flow(copy_file(qx, from->c_str(), to->c_str(), CopyMode::plain, replace) !=
              CopyResult::not_copied);
}

// "mo" source target option: "?" asks before a read-only source is deleted, "r" before the
// copy replaces a file.
Flow move_command(Qx& qx) {
  const std::optional<std::string> from = dos_path_word(qx, command_word(qx, 1));
  const std::optional<std::string> to = from ? dos_path_word(qx, command_word(qx, 2)) : from;
  if (!from || !to) return Flow::drop_rest;
  return flow(move_file(qx, from->c_str(), to->c_str(), command_word(qx, 3)));
}

// "de" file option.
Flow delete_command(Qx& qx) {
  return flow(delete_path(qx, command_word(qx, 1), command_word(qx, 2), DeleteMode::file));
}

// "rm" directory option.
Flow remove_command(Qx& qx) {
  return flow(delete_path(qx, command_word(qx, 1), command_word(qx, 2), DeleteMode::directory));
}

// "ge".
Flow refresh_command(Qx& qx) { return flow(refresh_entry(qx)); }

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
