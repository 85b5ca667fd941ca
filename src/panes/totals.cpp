// The counts and totals of a pane and the free space of its drive.
#include "dos/dos.hpp"
#include "panes/totals.hpp"

#include <algorithm>

#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "panes/reader.hpp"

namespace qx {

namespace {

constexpr std::uint8_t kNotCounted = dos::kDirectory | dos::kVolumeLabel;

// Cluster sizes are stored in 32 bits; the DOS services already keep them to 512..32,768.
constexpr std::uint64_t kMaxCluster = std::numeric_limits<std::int32_t>::max();

// The figures at the pane's directory, or at its drive's root when the directory has gone (the
// drive's figures are asked for, and a missing directory is no reason to end the program).
bool disk_figures(Qx& qx, const char* path, dos::DiskFree& figures) {
  if (qx.dos.disk_free(path, figures) == dos::kOk) return true;
  const char root[] = {path[0], ':', '\\', '\0'};
  return qx.dos.disk_free(root, figures) == dos::kOk;
}

}  // namespace

void count_pane_files(Qx& qx, int pane) {
  PaneState& state = qx.pane[pane];
  std::uint64_t bytes = 0;
  std::int16_t files = 0;
  for (int i = 0; i < state.entry_count; ++i) {
    const FileEntry& entry = qx.file_table[pane][i];
    if ((entry.attr & kNotCounted) != 0) continue;
    ++files;
    bytes += cluster_rounded(entry.size, state.cluster_size);
  }
  state.file_count = files;
  state.total_kb = saturated_kb(bytes);
}

void read_disk_free(Qx& qx, int pane) {
  PaneState& state = qx.pane[pane];
  dos::DiskFree figures;
  if (!disk_figures(qx, state.path, figures)) fatal_error(qx, msg::kErrGetDiskFree);
  const std::uint64_t cluster =
      saturated_product(figures.bytes_per_sector, figures.sectors_per_cluster);
  state.cluster_size =
      static_cast<std::int32_t>(std::clamp<std::uint64_t>(cluster, 1, kMaxCluster));
  state.free_kb = saturated_kb(saturated_product(cluster, figures.free_clusters));
  PaneState& other = qx.pane[pane ^ 1];
  if (other.path[0] == state.path[0]) {
    other.cluster_size = state.cluster_size;
    other.free_kb = state.free_kb;
  }
}

}  // namespace qx
