#include "fileops/tree.hpp"

#include <cstring>
#include <string>

#include "core/exits.hpp"
#include "core/image_refusal.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "fileops/error_report.hpp"
#include "fileops/progress.hpp"
#include "panes/paths.hpp"
#include "panes/totals.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr std::uint8_t kEverything = 0xFF;
constexpr std::uint8_t kNoLabel = dos::kHidden | dos::kSystem | dos::kDirectory;  // a name's entry
constexpr std::uint64_t kEntryBytes = 32;
constexpr unsigned kCheckEvery = 64;  // entries between two looks at the clock

bool is_subdirectory(const dos::FindRecord& found) {
  return (found.attr & dos::kDirectory) != 0 && !found.link;
}

bool is_dot_name(const dos::FindRecord& found) { return found.name[0] == '.'; }

std::string upper(std::string text) {
  sjis::upper_case(text.data(), text.size());
  return text;
}

// The walk of one directory can be started: its pattern's directory ("D\") fits a DOS path.
bool walkable(const std::string& dir) { return dir.size() + 1 <= dos::kMaxDirPath; }

class TreeRemoval {
 public:
  explicit TreeRemoval(Qx& qx) : qx_(qx), progress_(qx, ProgressKind::remove, kCheckEvery) {}

  TreeResult remove(const std::string& dir) {
    dir_ = dir;
    // The tree's own entry, so that its walk too reads that directory and never a link.
    dos::FindRecord top;
    top.detail = dos::FindDetail::kinds;
    top.no_links = true;
    const bool named = qx_.dos.find_first(dir.c_str(), kNoLabel, top) == dos::kOk;
    const TreeResult result = remove_contents(dir, named ? &top : nullptr);
    if (result != TreeResult::done) return result;
    leave_directory(dir);
    const dos::Status status = qx_.dos.remove_dir(dir.c_str());
    return status.ok() ? TreeResult::done : fail(status);
  }

 private:
  // Everything below `dir`; each subdirectory goes once its own contents are gone. A failure
  // below stops that subdirectory's walk only: this one goes on, and its own removal then fails.
  // `parent` is the search that found `dir`; none when it could not be found by its name.
  TreeResult remove_contents(const std::string& dir, const dos::FindRecord* parent) {
    if (!walkable(dir)) return fail(dos::kPathNotFound);
    const std::string pattern = dir + "\\*.*";
    dos::FindRecord found;
    found.detail = dos::FindDetail::kinds;
    found.no_links = true;
    std::int32_t counter = 0;
    if (parent == nullptr) {
      counter = next_dir_entry(qx_, pattern.c_str(), found, counter);
    } else {
      // Only the directory that entry is: never one a link put in its place since.
      const dos::Status status =
          qx_.dos.find_first_below(*parent, pattern.c_str(), kEverything, found);
      if (status == dos::kAccessDenied) return fail(status);
      counter = status.ok() ? 1 : -1;
    }
    for (; counter > 0; counter = next_dir_entry(qx_, pattern.c_str(), found, counter)) {
      if (progress_.step(removed_)) return stopped();
      if ((found.attr & dos::kVolumeLabel) != 0) continue;
      const std::string path = dir + '\\' + found.name;
      if (!is_subdirectory(found)) {
        if (remove_file(path, found) != TreeResult::done) return TreeResult::failed;
        continue;
      }
      if (is_dot_name(found)) continue;
      const TreeResult below = remove_contents(path, &found);
      if (below == TreeResult::stopped) return below;
      if (below == TreeResult::done) {
        leave_directory(path);
        const dos::Status status = qx_.dos.remove_found(found);
        if (status.ok()) {
          ++removed_;
        } else {
          (void)fail(status);  // the walk goes on; this directory's own removal fails later
        }
      }
    }
    return TreeResult::done;
  }

  // Read-only files go without a question: the entry itself is removed, whatever its
  // attributes (a link as itself, its target untouched).
  TreeResult remove_file(const std::string& path, const dos::FindRecord& found) {
    if (path.size() > dos::kMaxDirPath) return fail(dos::kPathNotFound);
    progress_.hide();
    qx_.con.print_formatted(msg::kFmtDeleting, path.c_str());
    const dos::Status status = qx_.dos.remove_found(found);
    if (!status.ok()) return fail(status);
    ++removed_;
    return TreeResult::done;
  }

  // The drive's current directory and the panes leave a directory that is about to go.
  void leave_directory(const std::string& dir) {
    std::string current;
    if (qx_.dos.get_current_dir(dir[0], current) != dos::kOk) fatal_error(qx_, msg::kErrCurrent);
    if (upper(current) == upper(dir)) {
      const std::string root = dir.substr(0, 3);
      // Only the drive's own root is asked for: that it can fail is not this command's concern.
      (void)qx_.dos.change_dir(root.c_str());
      update_current_dir(qx_);
      update_path_marks(qx_);
    }
    const std::string shown = upper(dir + '\\');
    for (int pane = 0; pane < 2; ++pane) {
      if (upper(qx_.pane[pane].path) != shown) continue;
      char parent[] = "..";
      set_pane_dir(qx_, pane, parent);
    }
  }

  TreeResult fail(dos::Status error) {
    progress_.hide();
    error_report(qx_.con, msg::kMsgCannotDelete, error);
    // An image held elsewhere or read-only refuses every entry alike: why is said once.
    if (!image_told_) image_told_ = report_image_refusal(qx_, dir_.c_str(), error);
    return TreeResult::failed;
  }

  TreeResult stopped() {
    qx_.con.print_formatted(msg::kFmtRemoveStopped, static_cast<unsigned long>(removed_));
    return TreeResult::stopped;
  }

  Qx& qx_;
  Progress progress_;
  std::string dir_;  // the tree's top
  std::uint64_t removed_ = 0;
  bool image_told_ = false;
};

class TreeMeasurement {
 public:
  explicit TreeMeasurement(Qx& qx)
      : qx_(qx),
        cluster_(qx.pane[qx.current_pane].cluster_size),
        progress_(qx, ProgressKind::measure, kCheckEvery) {}

  TreeResult measure(const std::string& dir) {
    if (!walkable(dir)) {
      error_report(qx_.con, msg::kMsgCannotMeasure, dos::kPathNotFound);
      return TreeResult::failed;
    }
    const std::string pattern = dir + "\\*.*";
    dos::FindRecord found;
    found.detail = dos::FindDetail::sizes;
    std::int32_t counter = 0;
    while ((counter = next_dir_entry(qx_, pattern.c_str(), found, counter)) > 0) {
      if (progress_.step(++entries_, total_)) return TreeResult::stopped;
      if (is_subdirectory(found)) {
        if (is_dot_name(found)) continue;
        const TreeResult below = measure(dir + '\\' + found.name);
        if (below != TreeResult::done) return below;
      } else if (!found.link) {  // a link takes its directory entry only
        total_ += cluster_rounded(found.size, cluster_);
      }
    }
    total_ += cluster_rounded(saturated_product(static_cast<std::uint64_t>(-counter), kEntryBytes),
                              cluster_);
    return TreeResult::done;
  }

  std::uint64_t total() const { return total_; }

 private:
  Qx& qx_;
  std::int64_t cluster_;
  Progress progress_;
  std::uint64_t entries_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace

std::int32_t next_dir_entry(Qx& qx, const char* pattern, dos::FindRecord& record,
                            std::int32_t counter) {
  if (counter == 0) return qx.dos.find_first(pattern, kEverything, record) == dos::kOk ? 1 : -1;
  if (counter > 0) return qx.dos.find_next(record) == dos::kOk ? counter + 1 : -counter;
  return counter;
}

TreeResult remove_tree(Qx& qx, const char* dir) { return TreeRemoval(qx).remove(dir); }

TreeResult measure_tree(Qx& qx, const char* dir, std::uint64_t& bytes) {
  TreeMeasurement measurement(qx);
  const TreeResult result = measurement.measure(dir);
  bytes = measurement.total();
  return result;
}

}  // namespace qx
