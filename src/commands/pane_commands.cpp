// Internal commands: di ud d< d> mu ur cd md. Every change of a pane's directory goes through
// set_pane_dir; "cd" and "md" act on DOS alone and leave the panes as they are.
#include <array>
#include <cstring>
#include <string>

#include "commands/internal.hpp"
#include "commands/path_words.hpp"
#include "commands/split_words.hpp"
#include "core/image_refusal.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "panes/paths.hpp"
#include "text/bounded_copy.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

// The pane to the argument (a host path in its DOS form), or re-read without one.
Flow pane_dir(Qx& qx, int pane) {
  const char* word = command_word(qx, 1);
  if (word[0] == '\0') {
    set_pane_dir(qx, pane, nullptr);
    return Flow::next;
  }
  std::optional<std::string> target = dos_dir_word(qx, word);
  if (target) set_pane_dir(qx, pane, target->data());
  return Flow::next;
}

LineResult current_dir(Qx& qx) { return pane_dir(qx, qx.current_pane); }

LineResult other_dir(Qx& qx) { return pane_dir(qx, qx.current_pane ^ 1); }

// The current pane to the nearest drive letter below (kStep -1) or above (+1) its own that DOS
// knows, so that gaps in the drive table (A and Z alone) are stepped over; from the first or
// the last drive nothing happens. A drive whose current directory cannot be obtained is none.
template <int kStep>
LineResult next_drive(Qx& qx) {
  std::string dir;
  for (char letter = static_cast<char>(qx.pane[qx.current_pane].path[0] + kStep);
       letter >= 'A' && letter <= 'Z'; letter = static_cast<char>(letter + kStep)) {
    if (qx.dos.get_current_dir(letter, dir) != dos::kOk) continue;
    char target[2] = {letter, '\0'};
    set_pane_dir(qx, qx.current_pane, target);
    break;
  }
  return Flow::next;
}

// A mask names entries of the pane's own directory: a drive or directory part (":", "\" or
// "/") would list another directory under this pane's path. A trail byte 0x5C is no backslash.
bool names_a_directory(const char* mask) {
  for (const char* p = mask; *p != '\0'; ++p) {
    if (sjis::is_lead_byte(*p)) {
      if (*++p == '\0') break;
      continue;
    }
    if (*p == ':' || *p == '\\' || *p == '/') return true;
  }
  return false;
}

// A mask too long for the pane is refused with a message, one with a directory part silently;
// either way the pane keeps its mask and is not read.
LineResult mask(Qx& qx) {
  const char* word = command_word(qx, 1);
  if (word[0] == '\0') return Flow::next;
  PaneState& p = qx.pane[qx.current_pane];
  if (std::strlen(word) >= sizeof p.mask) {
    qx.con.put_string(msg::kMsgMaskTooLong);
    return Flow::next;
  }
  if (names_a_directory(word)) return Flow::next;
  if (!text::copy_text(p.mask, word)) return Flow::next;  // measured above
  set_pane_dir(qx, qx.current_pane, nullptr);
  return Flow::next;
}

LineResult other_pane(Qx& qx) {
  switch_pane(qx);
  return Flow::next;
}

// The DOS current drive from the argument's first byte (even in a relative path such as FOO,
// as stored key files expect), then the DOS current directory; either may fail unnoticed.
LineResult change_dir(Qx& qx) {
  const char* word = command_word(qx, 1);
  if (word[0] == '\0') return Flow::next;
  const std::optional<std::string> dos = dos_path_word(qx, word);
  if (!dos) return Flow::next;
  const char* path = dos->c_str();
  char letter = path[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  bool reached = true;
  if (letter >= 'A' && letter <= 'Z') {
    // A missing drive leaves the current one.
    reached = qx.dos.set_current_drive(letter - 'A').ok();
  }
  // A missing directory leaves the current one.
  reached = qx.dos.change_dir(path).ok() && reached;
  qx.cd_failed = !reached;
  update_current_dir(qx);
  update_path_marks(qx);
  return Flow::next;
}

LineResult make_dir(Qx& qx) {
  const char* path = command_word(qx, 1);
  if (path[0] == '\0') return Flow::next;
  // A failure is not reported, unless an image drive refused it (the image says why) or the way
  // runs through a link; the panes are not read. A name that DOS took otherwise than typed is
  // told.
  const dos::Status status = qx.dos.make_dir(path);
  if (status.ok()) {
    report_name(qx, path, command_word(qx, 2));
  } else {
    report_change_refusal(qx, path, status, listing_of_parent(path).c_str());
  }
  return Flow::next;
}

constexpr std::array<InternalCommand, 8> kCommands = {{
    {"di", current_dir},
    {"ud", other_dir},
    {"d<", next_drive<-1>},
    {"d>", next_drive<1>},
    {"mu", mask},
    {"ur", other_pane},
    {"cd", change_dir},
    {"md", make_dir},
}};

}  // namespace

std::span<const InternalCommand> pane_commands() { return kCommands; }

}  // namespace qx
