/*
 * Prints one message for each refused drive, in the order of the list. Whether the drive named a
 * partition picks the set of messages, and the reason picks the one within it.
 */
#include "app/refused_drives.hpp"

#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"

namespace qx {

void report_refused_drives(Qx& qx) {
  using Why = dos::RefusedDrive::Why;
  for (const dos::RefusedDrive& r : qx.dos.refused_drives()) {
    // Drives are numbered from zero, so drive 2 is shown as C.
    const char letter = static_cast<char>('A' + r.drive);
    if (r.partition == 0) {  // an image named whole
      // Any reason other than the three tested here gets the message that the image has no volume.
      qx.con.print_formatted(r.why == Why::too_large  ? msg::kFmtImageTooLarge
                             : r.why == Why::damaged  ? msg::kFmtImageDamaged
                             : r.why == Why::unreadable ? msg::kFmtImageUnreadable
                                                        : msg::kFmtImageNoVolume,
                             letter);
      continue;
    }
    // There is no default: a new reason needs its own case, or it prints nothing here.
    switch (r.why) {
      case Why::not_fat:
        qx.con.print_formatted(msg::kFmtPartitionNotFat, letter, r.partition, r.type.c_str());
        break;
      case Why::past_end:
        qx.con.print_formatted(msg::kFmtPartitionPastEnd, letter, r.partition, r.type.c_str());
        break;
      case Why::no_partition:
        qx.con.print_formatted(msg::kFmtPartitionMissing, letter, r.partition);
        break;
      // For a numbered partition these four reasons share one message, although too_large and
      // damaged have their own for a whole image.
      case Why::no_table:
      case Why::no_volume:
      case Why::too_large:
      case Why::damaged:
        qx.con.print_formatted(msg::kFmtPartitionNoTable, letter, r.partition);
        break;
      case Why::unreadable:
        qx.con.print_formatted(msg::kFmtPartitionUnreadable, letter, r.partition);
        break;
    }
  }
}

}  // namespace qx
