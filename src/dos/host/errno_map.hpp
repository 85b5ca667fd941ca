// The one place where host errno values become DOS error numbers.
#pragma once

namespace qx::dos::host {

// The DOS error number for a host errno value (31, general failure, for anything unexpected).
int dos_error(int err);

}  // namespace qx::dos::host
