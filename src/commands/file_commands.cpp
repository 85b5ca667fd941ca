// Internal commands: re wr hn.
#include <array>

#include "commands/internal.hpp"
#include "commands/path_words.hpp"
#include "commands/split_words.hpp"
#include "core/image_refusal.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "panes/descriptions.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

// A rename that fails, or lacks a name, drops the rest of the command (the lines after it
// would act on a file that is not where they expect it). A failed rename says nothing, unless
// an image drive refused it: then the image says why. A missing name is told.
Flow rename(Qx& qx) {
  const char* old_name = command_word(qx, 1);
  const char* new_name = command_word(qx, 2);
  if (old_name[0] == '\0' || new_name[0] == '\0') {
    qx.con.put_string(old_name[0] == '\0' ? msg::kMsgRenameNoNames : msg::kMsgRenameNoNewName);
    return Flow::drop_rest;
  }
  const dos::Status status = qx.dos.rename(old_name, new_name);
  if (!status.ok()) {
    report_image_refusal(qx, old_name, status);
    return Flow::drop_rest;
  }
  report_name(qx, new_name, command_word(qx, 3));
  return Flow::next;
}

// "hn" path: the host path behind a DOS path (an alias's real name), in the message area as
// the terminal shows it: characters CP932 lacks as "？", control characters as "?".
Flow host_name(Qx& qx) {
  const char* path = command_word(qx, 1);
  if (path[0] == '\0') return Flow::next;
  std::string host;
  if (!qx.dos.host_path(path, host).ok()) {
    qx.con.put_string(msg::kMsgNoHostName);
    return Flow::next;
  }
  std::string shown;
  (void)qx.dos.converter().from_utf8(host, shown, cp932::kFullWidthQuestion);  // "？" where none
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (sjis::is_lead_byte(shown[i]) && i + 1 < shown.size()) {
      ++i;
    } else if (static_cast<unsigned char>(shown[i]) < 0x20 || shown[i] == 0x7F) {
      shown[i] = '?';
    }
  }
  qx.con.put_string("\r\n");
  qx.con.put_string(shown);
  return Flow::next;
}

Flow write(Qx& qx) {
  write_descriptions(qx);
  return Flow::next;
}

constexpr std::array<InternalCommand, 3> kCommands = {{
    {"re", rename},
    {"wr", write},
    {"hn", host_name},
}};

}  // namespace

std::span<const InternalCommand> file_commands() { return kCommands; }

}  // namespace qx
