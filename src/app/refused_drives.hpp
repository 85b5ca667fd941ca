// The drives of the drive table that name a partition of a disk image that cannot be a drive:
// said in the message area when qx starts, one line each, naming the drive and the partition's
// type.
#pragma once

namespace qx {

struct Qx;

void report_refused_drives(Qx& qx);

}  // namespace qx
