// The drive table of a Linux host, built from the environment: QX_DRIVES (else A=$HOME;Z=/)
// and QX_LABELS, the current drive and directory from the working directory, and the host's
// process services. Each entry of QX_DRIVES is given to the probes of the drive kinds in turn
// (an image file or a partition of one, then a host directory), and the first that knows it
// makes its drive, or says why it cannot be one.
#pragma once

#include "dos/dos.hpp"
#include "dos/host/process/host_process.hpp"

namespace qx::dos {

[[nodiscard]] Dos host_dos(HostEnvironment env);

}  // namespace qx::dos
