// The DOS services on a fresh temporary directory: the directory is drive A: (QX_DRIVES),
// TMP is its tmp/ subdirectory (A:\TMP\ in the DOS view), the current directory is A:\, which
// is also the first directory of PATH.
// Use it as a base beside ::testing::Test, or as a member.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/host/table/host_table.hpp"
#include "support/temp_dir.hpp"

namespace qx::test {

using Variables = std::vector<std::pair<std::string, std::string>>;

struct DosFixture {
  DosFixture();

  // The environment the services are built from; `extra` adds variables or replaces them
  // (QX_DRIVES, QX_LABELS, PATH, HOME, ...).
  dos::HostEnvironment environment(const Variables& extra = {}) const;
  // Builds `dos` again from environment(extra).
  void rebuild(const Variables& extra = {});
  // Sets the host PATH (':'-separated host directories) and rebuilds.
  void set_path(std::string host_path_list);
  // The host path of a file in the directory.
  std::string host(std::string_view relative) const;

  TempDir dir;
  // The host PATH: A:\ first (so the configuration files that tests put into the current
  // directory A:\ are found along PATH, the only place they are looked for), then the system's.
  std::string path_list = dir.path().string() + ":/usr/bin:/bin";
  Variables extra_variables;
  dos::Dos dos;
};

}  // namespace qx::test
