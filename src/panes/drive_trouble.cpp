/*
 * Turns what the DOS services know about a drive into a console message. A single drive's reason
 * is fetched anew on each call and matched to a message, with refused images and partitions handed
 * to a helper that has its own set. The start-up report runs that same path over A to Z. Drives
 * that work but are only read come from a separate list.
 */
#include "dos/dos.hpp"
#include "panes/drive_trouble.hpp"

#include <string>
#include <string_view>

#include "core/messages.hpp"
#include "core/qx.hpp"
#include "text/host_names.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr std::size_t kMaxShownPath = 60;  // bytes of a host path in a message

// A host path as a message may show it: Shift-JIS ("_" for what it cannot hold), cut, and no
// control byte.
std::string shown_path(Qx& qx, std::string_view host) {
  std::string text;
  (void)host_names::to_sjis(host, qx.dos.process().converter(), text, "_");
  // Cut after the conversion, since the limit counts Shift-JIS bytes, and never through the middle
  // of a two-byte character.
  text.resize(sjis::cut_length(text, kMaxShownPath));
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Testing single bytes is enough: neither half of a two-byte Shift-JIS character lies below
    // 0x20 or equals 0x7F.
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return text;
}

void report_refused(Qx& qx, char letter, const dos::RefusedDrive& r) {
  using Why = dos::RefusedDrive::Why;
  // Partition 0 stands for no partition, so these messages take the letter alone; a reason without
  // its own message here falls to the no-volume one.
  if (r.partition == 0) {  // an image named whole
    qx.con.print_formatted(r.why == Why::too_large    ? msg::kFmtImageTooLarge
                           : r.why == Why::damaged    ? msg::kFmtImageDamaged
                           : r.why == Why::unreadable ? msg::kFmtImageUnreadable
                                                      : msg::kFmtImageNoVolume,
                           letter);
    return;
  }
  switch (r.why) {
    case Why::other_file_system:
      qx.con.print_formatted(msg::kFmtPartitionNotFat, letter, r.partition, r.type.c_str());
      break;
    case Why::past_end:
      qx.con.print_formatted(msg::kFmtPartitionPastEnd, letter, r.partition, r.type.c_str());
      break;
    case Why::no_such_part:
      qx.con.print_formatted(msg::kFmtPartitionMissing, letter, r.partition);
      break;
    case Why::not_divided:
    case Why::no_file_system:
    case Why::too_large:
    case Why::damaged:
      qx.con.print_formatted(msg::kFmtPartitionNoTable, letter, r.partition);
      break;
    case Why::unreadable:
      qx.con.print_formatted(msg::kFmtPartitionUnreadable, letter, r.partition);
      break;
  }
}

}  // namespace

bool report_drive_trouble(Qx& qx, char letter) {
  // Folded first because the index is taken from 'A': 'c' becomes 'C', drive 2. A character that
  // is no letter gives false, just as a usable drive does.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  using Why = dos::DriveTrouble::Why;
  const dos::DriveTrouble t = qx.dos.drive_trouble(letter - 'A');
  const std::string path = shown_path(qx, t.path);
  switch (t.why) {
    case Why::none:
      return false;
    case Why::no_entry:
      qx.con.print_formatted(msg::kFmtDriveNotInTable, letter);
      break;
    case Why::missing:
      qx.con.print_formatted(msg::kFmtDriveMissing, letter, path.c_str());
      break;
    case Why::blank_at_end:
      qx.con.print_formatted(msg::kFmtDriveBlankAtEnd, letter, path.c_str());
      break;
    case Why::bad_partition_number:
      // The number is text and is cleaned like a path, from its first 16 bytes at most. The
      // temporary string lives until the call ends, so its pointer stays valid.
      qx.con.print_formatted(msg::kFmtDriveBadPartition, letter, path.c_str(),
                             shown_path(qx, t.number.substr(0, 16)).c_str());
      break;
    case Why::not_a_directory:
      qx.con.print_formatted(msg::kFmtDriveNotDirectory, letter, path.c_str());
      break;
    case Why::no_access:
      qx.con.print_formatted(msg::kFmtDriveNoAccess, letter, path.c_str());
      break;
    case Why::refused:
      report_refused(qx, letter, t.refused);
      break;
  }
  return true;
}

void report_unusable_drives(Qx& qx) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Letters without a table entry are passed over here, though asking for one of them by name
    // does give a message.
    if (qx.dos.drive_trouble(letter - 'A').why == dos::DriveTrouble::Why::no_entry) continue;
    (void)report_drive_trouble(qx, letter);
  }
}

void report_read_only_partitions(Qx& qx) {
  for (const dos::ReadOnlyPartition& r : qx.dos.read_only_partitions()) {
    const char letter = static_cast<char>('A' + r.drive);
    // Zero means the partition table itself is overlapped; otherwise this is the other partition's
    // number.
    if (r.overlapped == 0) {
      qx.con.print_formatted(msg::kFmtPartitionOverTable, letter, r.partition);
    } else {
      qx.con.print_formatted(msg::kFmtPartitionOverlaps, letter, r.partition, r.overlapped);
    }
  }
}

}  // namespace qx
