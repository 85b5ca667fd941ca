// The drives of the drive table on a disk image, or a partition of one, that cannot be a drive:
// said in the message area when qx starts, one line each, naming the drive and why (for a
// partition, its type). Then the drives on partitions that are only read because they overlap
// another partition or the partition table, and why.
#pragma once

namespace qx {

struct Qx;

void report_refused_drives(Qx& qx);

}  // namespace qx
