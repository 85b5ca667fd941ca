// The one place where host errno values become DOS error numbers.
#pragma once

#include "dos/errors.hpp"

namespace qx::dos::host {

// The DOS error number for a host errno value (31, general failure, for anything unexpected).
Status dos_error(int err);

}  // namespace qx::dos::host
