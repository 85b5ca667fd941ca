// The DOS services on a Linux host: the drive table with the host's drives (QX_DRIVES: a
// directory is a host drive, an image file the FAT volume inside it) and the host's process
// services. Not final: a test may derive to inject one fault.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dos/host/host_drive.hpp"
#include "dos/host/host_process.hpp"
#include "dos/router.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx::dos {

// The converter comes first and goes last: every drive and service keeps it.
struct HostConverter {
  std::unique_ptr<cp932::IconvConverter> conv = std::make_unique<cp932::IconvConverter>();
};

class HostDos : private HostConverter, public Router {
 public:
  explicit HostDos(HostEnvironment env);
  ~HostDos() override;
  HostDos(HostDos&& other) noexcept;
  HostDos& operator=(HostDos&& other) noexcept;

  std::vector<RefusedDrive> refused_drives() override { return refused_; }
  std::vector<DriveTableProblem> drive_table_problems() override { return problems_; }
  std::vector<ReadOnlyPartition> read_only_partitions() override { return read_only_; }
  DriveTrouble drive_trouble(int drive) override;

 private:
  HostProcess* services_ = nullptr;  // held by the table
  std::vector<RefusedDrive> refused_;
  std::vector<DriveTableProblem> problems_;  // entries of QX_DRIVES that are none
  std::vector<ReadOnlyPartition> read_only_;
  std::array<std::string, 26> entries_;      // each drive's value in the table, as given
};

}  // namespace qx::dos
