// Internal commands: re wr ds hn.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "commands/edit_line.hpp"
#include "commands/internal.hpp"
#include "commands/path_words.hpp"
#include "commands/split_words.hpp"
#include "core/image_refusal.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "headers/header_scan.hpp"
#include "panes/descriptions.hpp"
#include "text/host_names.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr std::uint8_t kFindEverything = 0xFF;

// A rename that fails, or lacks a name, drops the rest of the command (the lines after it
// would act on a file that is not where they expect it). A failed rename says nothing, unless
// an image drive refused it (the image says why) or its way runs through a link (said once,
// with the path). A missing name is told.
LineResult rename(Qx& qx) {
  const char* old_name = command_word(qx, 1);
  const char* new_name = command_word(qx, 2);
  if (old_name[0] == '\0' || new_name[0] == '\0') {
    qx.con.put_string(old_name[0] == '\0' ? msg::kMsgRenameNoNames : msg::kMsgRenameNoNewName);
    return Flow::drop_rest;
  }
  const dos::Status status = qx.dos.rename(old_name, new_name);
  if (!status.ok()) {
    // An image that refuses it says why; so does a way through a link, when both the file and
    // the directory it goes to can be read.
    if (!report_image_refusal(qx, old_name, status)) {
      dos::FindRecord target_dir;
      if (qx.dos.find_first(listing_of_parent(new_name).c_str(), kFindEverything, target_dir) == dos::kOk)
        (void)report_change_refusal(qx, old_name, status, old_name);
    }
    return Flow::drop_rest;
  }
  report_name(qx, new_name, command_word(qx, 3));
  return Flow::next;
}

// "hn" path: the host path behind a DOS path (an alias's real name), in the message area as
// the terminal shows it: characters CP932 lacks as "？", control characters as "?".
LineResult host_name(Qx& qx) {
  const char* path = command_word(qx, 1);
  if (path[0] == '\0') return Flow::next;
  std::string host;
  if (!qx.dos.process().host_path(path, host).ok()) {
    qx.con.put_string(msg::kMsgNoHostName);
    return Flow::next;
  }
  std::string shown;
  // "？" where a character has no Shift-JIS form
  (void)host_names::to_sjis(host, qx.dos.process().converter(), shown, cp932::kFullWidthQuestion);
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

LineResult write(Qx& qx) {
  write_descriptions(qx);
  return Flow::next;
}

// "ds": the description of the entry under the cursor, its header text edited in the line
// editor (trailing blanks left off) and written into the description file at once. ESC
// changes nothing and drops the rest of the command. A text longer than a header is cut, a
// double-byte character never split; an empty one leaves the entry without a description.
LineResult describe(Qx& qx) {
  const int p = qx.current_pane;
  if (qx.pane[p].entry_count <= 0) return Flow::next;
  const int index = qx.pane[p].cursor;
  const FileEntry& entry = qx.file_table[p][index];
  if (!takes_description(entry)) {
    qx.con.put_string(msg::kMsgNoDescription);
    return Flow::next;
  }
  HeaderText& header = qx.header_cache[index];
  std::string_view text(header.data(), strnlen(header.data(), header.size() - 1));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  LineBuffer line;
  std::copy(text.begin(), text.end(), line.text.begin());
  if (!edit_line(qx, line, static_cast<int>(text.size()))) {
    return {Flow::drop_rest, PostCommand::cancelled};
  }

  std::string_view typed(line.text.data(), std::strlen(line.text.data()));
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  const std::size_t length = sjis::cut_length(typed, header.size() - 1);
  if (length < typed.size()) qx.con.put_string(msg::kMsgDescriptionCut);
  std::string value(typed.substr(0, length));
  // No text: an entry that shows no header of its own shows nothing, a file is extracted again.
  if (value.empty() && (entry.attr & (dos::kDirectory | dos::kHidden)) != 0) value = " ";
  std::memcpy(header.data(), value.c_str(), value.size() + 1);
  qx.header_retry.reset(static_cast<std::size_t>(index));
  restart_header_scan(qx, index);
  write_descriptions(qx);
  return Flow::next;
}

constexpr std::array<InternalCommand, 4> kCommands = {{
    {"re", rename},
    {"wr", write},
    {"ds", describe},
    {"hn", host_name},
}};

}  // namespace

std::span<const InternalCommand> file_commands() { return kCommands; }

}  // namespace qx
