#include "fileops/delete.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/image_refusal.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos_path.hpp"
#include "fileops/error_report.hpp"
#include "fileops/tree.hpp"
#include "headers/header_scan.hpp"
#include "panes/marks.hpp"
#include "panes/paths.hpp"
#include "panes/reader.hpp"
#include "screen/confirmation.hpp"

namespace qx {
namespace {

constexpr int kNone = -1;

bool asks(const char* option) { return option != nullptr && option[0] == '?'; }

// The first entry of the current pane whose path, name and extension spell `path`.
int entry_index(const Qx& qx, const char* path) {
  const int p = qx.current_pane;
  const std::size_t dir_length = std::strlen(qx.pane[p].path);
  if (std::strncmp(path, qx.pane[p].path, dir_length) != 0) return kNone;
  const char* rest = path + dir_length;
  for (int i = 0; i < qx.pane[p].entry_count; ++i) {
    const FileEntry& entry = qx.file_table[p][i];
    const std::size_t name_length = std::strlen(entry.name);
    if (std::strncmp(rest, entry.name, name_length) == 0 &&
        std::strcmp(rest + name_length, entry.ext) == 0) {
      return i;
    }
  }
  return kNone;
}

// Whether `path` is a symbolic link: what a search for the name itself says (never the volume
// label, which may spell the same name).
bool is_link(Qx& qx, const char* path) {
  constexpr std::uint8_t kNoLabel = dos::kHidden | dos::kSystem | dos::kDirectory;
  dos::FindRecord found;
  return qx.dos.find_first(path, kNoLabel, found) == dos::kOk && found.link;
}

// Whether a part of the path is "." or "..": such a path names another directory than it
// spells (the directory itself, its parent, a root), and its tree is not walked by the name.
bool through_dot_entry(const std::string& dir) {
  dos::DosPath parsed;
  if (!dos::parse_dos_path(dir, parsed)) return false;
  return std::any_of(parsed.parts.begin(), parsed.parts.end(),
                     [](const std::string& part) { return part == "." || part == ".."; });
}

// The directory without a final backslash; empty for the root of a drive, whose removal could
// only fail, after its whole tree was gone, and for a path through "." or "..".
std::string tree_path(const char* path) {
  std::string dir(path);
  if (dir.size() > 3 && last_backslash(dir) == dir.size() - 1) dir.pop_back();
  return dir.size() <= 3 || through_dot_entry(dir) ? std::string() : dir;
}

void step_back(std::int16_t& cursor) {
  if (cursor > 0) --cursor;
}

// The deleted entry leaves the tables without the directory being read again.
void take_out_entry(Qx& qx, int i, DeleteMode mode) {
  const int p = qx.current_pane;
  const int other = p ^ 1;
  if (i == kNone) {
    count_marked(qx);
    read_disk_free(qx, p);
    return;
  }
  PaneState& pane = qx.pane[p];
  restart_header_scan(qx, 0);
  step_back(pane.cursor);  // wherever the deleted entry was
  --pane.entry_count;
  for (int k = i; k < pane.entry_count; ++k) {
    qx.file_table[p][k] = qx.file_table[p][k + 1];
    qx.header_cache[k] = qx.header_cache[k + 1];
    if (qx.same_path) qx.file_table[other][k] = qx.file_table[other][k + 1];
  }
  if (mode == DeleteMode::file) count_pane_files(qx, p);
  if (qx.same_path) {
    qx.pane[other].total_kb = pane.total_kb;
    qx.pane[other].file_count = pane.file_count;
    qx.pane[other].entry_count = pane.entry_count;
    step_back(qx.pane[other].cursor);
  }
  count_marked(qx);
  read_disk_free(qx, p);
}

// Directory mode. False when the tree stays (refused, failed, stopped); `end` says when the
// user refused or stopped it.
bool delete_directory(Qx& qx, const char* path, const char* option, DeleteResult& end) {
  qx.con.print_formatted("%s", msg::kMsgRemoveDirectory);
  if (asks(option) && !ask_confirmation(qx)) {
    end = DeleteResult::refused;
    return false;
  }
  const std::string dir = tree_path(path);
  if (dir.empty()) {
    error_report(qx.con, msg::kMsgCannotDelete, dos::kCurrentDirectory);
    return false;
  }
  if (is_link(qx, dir.c_str())) {
    const dos::Status status = qx.dos.remove_dir(dir.c_str());
    if (!status.ok()) error_report(qx.con, msg::kMsgCannotDelete, status);
    return status.ok();
  }
  const TreeResult result = remove_tree(qx, dir.c_str());
  if (result == TreeResult::stopped) end = DeleteResult::stopped;
  return result == TreeResult::done;
}

// File mode. False when the file stays.
bool delete_file(Qx& qx, const char* path, const char* option, std::uint8_t attr) {
  const bool link = is_link(qx, path);
  if ((attr & dos::kReadOnly) != 0) {
    qx.con.print_formatted("%s", msg::kMsgReadOnly);
    if (asks(option)) {
      qx.con.print_formatted("%s", msg::kMsgDelete);
      if (!ask_confirmation(qx)) {
        // The file stays, and leaves the marked entries: its mark and its share of the totals.
        unmark_entry(qx, entry_index(qx, path));
        return false;
      }
    }
    // A link goes as itself: the read-only file it points to is not changed.
    if (!link) (void)qx.dos.set_attributes(path, dos::kArchive);  // a refusal shows below
  }
  const dos::Status status = qx.dos.remove_file(path);
  if (status.ok()) return true;
  // A file that stays keeps its attributes, read-only still guarding it (as far as it can be
  // given back: the failure reported is the deletion's).
  if (!link && (attr & dos::kReadOnly) != 0) (void)qx.dos.set_attributes(path, attr);
  error_report(qx.con, msg::kMsgCannotDelete, status);
  report_image_refusal(qx, path, status);
  return false;
}

}  // namespace

void take_out_listed(Qx& qx, const char* path) {
  take_out_entry(qx, entry_index(qx, path), DeleteMode::file);
}

DeleteResult delete_path(Qx& qx, const char* path, const char* option, DeleteMode mode) {
  if (path == nullptr || path[0] == '\0') return DeleteResult::go_on;
  std::uint8_t attr = 0;
  if (qx.dos.get_attributes(path, attr) != dos::kOk || (attr & dos::kVolumeLabel) != 0) {
    return DeleteResult::go_on;
  }
  // Looked up before the deletion: a pane that showed a removed directory moves to its parent,
  // which lists it until it is read again.
  int i = entry_index(qx, path);
  DeleteResult end = DeleteResult::go_on;
  if ((attr & dos::kDirectory) != 0) {
    if (mode == DeleteMode::file) return end;
    if (!delete_directory(qx, path, option, end)) return end;
    // The other pane, leaving the tree for this directory, may have been read again and given
    // this pane its new listing: the entry is where that listing has it.
    if (i != kNone) i = entry_index(qx, path);
  } else {
    if (mode == DeleteMode::directory) return end;
    if (!delete_file(qx, path, option, attr)) return end;
  }
  take_out_entry(qx, i, mode);
  return end;
}

}  // namespace qx
