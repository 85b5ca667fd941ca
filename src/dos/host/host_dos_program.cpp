// Program start.
#include "dos/host/host_dos.hpp"

namespace qx::dos {

// Runs nothing: each call ignores the program and arguments and returns kFileNotFound.
ProgramResult HostDos::run_program(std::string_view, std::span<const std::string>) {
  return {kFileNotFound, 0};
}

ProgramResult HostDos::run_captured(std::string_view, std::span<const std::string>,
                                    std::string& output) {
  // Emptied so old text cannot pass for captured output.
  output.clear();
  return {kFileNotFound, 0};
}

}  // namespace qx::dos
