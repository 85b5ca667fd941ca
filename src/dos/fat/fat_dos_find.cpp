// Find first / find next: the entries of a directory in their order on the disk ("." and ".."
// first in a subdirectory, the volume label where the root holds it), matched against the
// pattern and the attribute mask.
#include <algorithm>
#include <cstring>

#include "dos/dos_path.hpp"
#include "dos/fat/fat_dos.hpp"
#include "dos/wildcard.hpp"

namespace qx::dos::fat {

struct FatDos::SearchState final : dos::SearchState {
  const FatDos* owner = nullptr;
  std::uint32_t dir = 0;
  std::vector<std::string> dir_parts;  // the directory's absolute components
  Directory entries;
  std::uint64_t generation = 0;
  Wildcard pattern{""};
  std::uint8_t mask = 0;
  std::size_t index = 0;
  std::string last;  // the name of the file or directory found last, for remove_found
};

namespace {


void fill(FindRecord& r, std::string_view name, const DirEntry& e) {
  std::size_t n = std::min(name.size(), sizeof r.name - 1);
  std::memcpy(r.name, name.data(), n);
  r.name[n] = '\0';
  r.attr = e.attr() & 0x3F;
  r.date = e.date();
  r.time = e.time();
  r.size = e.is_dir() || e.is_label() ? 0 : e.size();
  r.link = false;
}

}  // namespace

Status FatDos::find_first(const char* pattern, std::uint8_t attr_mask, FindRecord& record) {
  record.search.reset();
  std::vector<std::string> parts;
  std::string given;
  DosPath parsed;
  std::string last;
  Status error = split_search(pattern, parsed, last);
  if (error != kOk) return error;
  error = parse(pattern, parts, given);  // the whole pattern resolves, as a path
  if (error != kOk) return error;
  if (last == "." || last == "..") return kNoMoreFiles;  // resolved away: no name to match
  error = resolve_search_dir(parsed, drive_, cwd_, parts);
  if (error != kOk) return error;
  Node dir;
  error = locate_parts(parts, Want::existing, dir);
  if (error != kOk || !dir.is_dir()) return kPathNotFound;
  auto s = std::make_shared<SearchState>();
  s->owner = this;
  s->dir = dir_cluster(dir);
  s->dir_parts = dir.parts;
  volume_->read_directory(s->dir, s->entries);
  s->generation = volume_->generation();
  s->pattern = Wildcard(last);
  s->mask = attr_mask;
  record.search = s;
  return find_next(record) == kOk ? kOk : kNoMoreFiles;
}

Status FatDos::find_next(FindRecord& record) {
  auto s = std::static_pointer_cast<SearchState>(record.search);
  if (!s || s->owner != this) return kNoMoreFiles;
  if (next_match(*s, record)) return kOk;
  record.search.reset();
  return kNoMoreFiles;
}

Status FatDos::remove_found(const FindRecord& record) {
  auto s = std::static_pointer_cast<SearchState>(record.search);
  if (!s || s->owner != this || s->last.empty() || s->last[0] == '.') return kAccessDenied;
  // Found again by its name in the directory as it is now.
  bool reread = volume_->refresh();
  (void)reread;  // the name is looked up in the image as it is now
  Node node;
  node.parts = s->dir_parts;
  node.parts.push_back(s->last);
  node.parent = s->dir;
  if (!find_in(s->dir, s->last, node)) return kOk;  // gone already
  if (node.entry.is_dir()) {
    if (is_current_dir(dir_cluster(node))) return kCurrentDirectory;
    if (!is_empty_dir(node)) return kAccessDenied;
  } else if (is_open(node.offset)) {
    return kSharingViolation;
  }
  return remove_entry(node);
}

bool FatDos::next_match(SearchState& s, FindRecord& record) {
  if (s.generation != volume_->generation()) {
    // The directory changed (a walk that deletes as it goes): read it again, same place.
    volume_->read_directory(s.dir, s.entries);
    s.generation = volume_->generation();
  }
  bool labels_only = s.mask == kVolumeLabel;
  while (s.index < s.entries.count()) {
    DirEntry e = s.entries.entry(s.index++);
    if (e.is_end()) break;
    if (e.is_label()) {
      std::string label = e.label();
      if (s.dir == volume_->root() && (s.mask & kVolumeLabel) != 0 && !label.empty() &&
          s.pattern.matches(label)) {
        fill(record, label, e);
        s.last.clear();
        return true;
      }
      continue;
    }
    if (labels_only || !e.is_file_or_dir()) continue;
    std::string name = e.name();
    if (!s.pattern.matches(name) || !mask_admits(e.attr(), s.mask)) continue;
    fill(record, name, e);
    s.last = name;
    return true;
  }
  s.index = s.entries.count();
  return false;
}

}  // namespace qx::dos::fat
