// Internal commands: re wr.
#include <array>

#include "commands/internal.hpp"
#include "commands/split_words.hpp"
#include "core/qx.hpp"
#include "panes/descriptions.hpp"

namespace qx {
namespace {

// A rename that fails, or lacks a name, drops the rest of the command without a message: the
// lines after it would act on a file that is not where they expect it.
Flow rename(Qx& qx) {
  const char* old_name = command_word(qx, 1);
  const char* new_name = command_word(qx, 2);
  if (old_name[0] == '\0' || new_name[0] == '\0') return Flow::drop_rest;
  if (!qx.dos.rename(old_name, new_name).ok()) return Flow::drop_rest;
  return Flow::next;
}

Flow write(Qx& qx) {
  write_descriptions(qx);
  return Flow::next;
}

constexpr std::array<InternalCommand, 2> kCommands = {{
    {"re", rename},
    {"wr", write},
}};

}  // namespace

std::span<const InternalCommand> file_commands() { return kCommands; }

}  // namespace qx
