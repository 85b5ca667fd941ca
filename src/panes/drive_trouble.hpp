// Why a drive cannot be used, said in the message area: at start for every entry of the drive
// table that gives no usable drive, and whenever a command tries to reach such a drive.
#pragma once

namespace qx {

struct Qx;

// Says why the drive `letter` (A-Z) cannot be used. False, and nothing said, when it can.
bool report_drive_trouble(Qx& qx, char letter);

// Says it for every entry of the drive table that cannot be used now.
void report_unusable_drives(Qx& qx);

// Says which drives on a partition are only read because the partition overlaps another one or
// the partition table, and which.
void report_read_only_partitions(Qx& qx);

}  // namespace qx
