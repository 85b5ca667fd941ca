// Directories and names: make and remove directories, rename, replace, delete, the place of a
// copy, attributes.
#include <algorithm>

#include "dos/dos_name.hpp"
#include "dos/dos_path.hpp"
#include "dos/fat/bytes.hpp"
#include "dos/fat/fat_dos.hpp"
#include "dos/fat/open_file.hpp"

namespace qx::dos::fat {
namespace {

// The bits set_attributes lets a caller change. The directory and volume label bits are left out
// because they decide what kind of entry this is.
constexpr std::uint8_t kChangeable = kReadOnly | kHidden | kSystem | kArchive;

// Serves for "." and ".." and, in make_dir, for the entry that names the new directory in its
// parent. Nothing here sets a size.
DirEntry dot_entry(const ShortName& name, std::uint32_t cluster, int bits, Stamp stamp) {
  DirEntry e;
  e.set_short_name(name);
  e.set_attr(kDirectory);
  e.set_cluster(cluster, bits);
  e.set_stamp(stamp.date, stamp.time);
  return e;
}

const ShortName kDot = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
const ShortName kDotDot = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

}  // namespace

Stamp FatDos::now() { return stamp_of(clock_->now()); }

// Open files are told apart by the disk offset of their directory entry. A copy made by
// create_unique has no entry and is added with offset 0, so it is left out here; in_use answers
// for those.
bool FatDos::is_open(std::uint64_t offset) const {
  return std::any_of(files_.begin(), files_.end(), [offset](const OpenFile& f) {
    return f.used && f.unnamed == nullptr && f.offset == offset;
  });
}

Status FatDos::new_entry_name(const Node& node, ShortName& name) {
  std::string cut = upper_dos(cut_to_83(node.given));
  if (node.is_root() || !to_short_name(cut, name)) return kPathNotFound;
  return kOk;
}

// A free entry of the directory: a deleted one, the end, or a cluster added to the directory.
Status FatDos::free_slot(std::uint32_t dir, std::uint64_t& offset) {
  Directory d;
  volume_->read_directory(dir, d);
  // A directory that could not be read soundly is not written to, since its list of entries may be
  // incomplete.
  if (!d.sound) return kWriteProtected;
  for (std::size_t i = 0; i < d.count(); ++i) {
    DirEntry e = d.entry(i);
    if (e.is_deleted() || e.is_end()) {
      offset = d.offset_of(i);
      return kOk;
    }
  }
  // A root with no cluster chain of its own comes as 0 and has a fixed size, so it can't grow.
  // Other directories grow one cluster at a time, up to kMaxEntries.
  if (dir == 0 || d.count() >= Volume::kMaxEntries) return kAccessDenied;  // the root is full
  std::vector<std::uint32_t> chain;
  if (!volume_->chain(dir, chain) || chain.empty()) return kWriteProtected;
  std::vector<std::uint32_t> added;
  // The new cluster is linked after the last one of the chain, so the directory stays in one
  // piece.
  if (volume_->allocate(1, chain.back(), added) != 1) return kDiskFull;
  const FatLayout& l = volume_->layout();
  // Zeroed before use: an entry whose first byte is 0 is the end mark, and stale data here would
  // otherwise be read as entries.
  std::vector<std::uint8_t> zeros(l.cluster_size, 0);
  if (!volume_->write_data(l.cluster_offset(added[0]), zeros)) return kWriteProtected;
  offset = l.cluster_offset(added[0]);
  return kOk;
}

// The entry is marked deleted, with the long-name entries that belong to it.
void FatDos::stage_removal(const Node& node) {
  // Long-name entries lie directly before their 8.3 entry, so the walk goes backwards. With the
  // entry at index 5 and its long name at 3 and 4, i = 5 marks 4, i = 4 marks 3, and i = 3 looks
  // at 2 and stops. Changes are only staged; the caller commits.
  Directory d;
  volume_->read_directory(node.parent, d);
  std::uint8_t sum = node.entry.long_name_checksum();
  for (std::size_t i = node.index; i > 0 && i - 1 < d.count(); --i) {
    DirEntry e = d.entry(i - 1);
    // Byte 13 of a long-name entry holds the checksum of its 8.3 name. A different sum means the
    // piece belongs to some other name and must stay.
    if (!e.is_long_name() || e.is_deleted() || e.raw[13] != sum) break;
    e.raw[0] = kDeletedMark;
    volume_->stage_entry(d.offset_of(i - 1), e);
  }
  DirEntry gone = node.entry;
  gone.raw[0] = kDeletedMark;
  volume_->stage_entry(node.offset, gone);
}

// The entry's removal and the freeing of its chain go into one commit. Callers have already
// checked for open files, the current directory and contents; nothing is checked here but that the
// volume can be written.
Status FatDos::remove_entry(const Node& node) {
  if (Status error = volume_->can_write(); error != kOk) return error;
  stage_removal(node);
  volume_->free_later(cluster_of(node.entry));
  return volume_->commit();
}

// The current directory is kept as names, so it is looked up again and compared by cluster. If it
// no longer exists, no directory counts as current.
bool FatDos::is_current_dir(std::uint32_t cluster) {
  Node cwd;
  return locate_parts(cwd_, Want::existing, cwd) == kOk && cwd.is_dir() &&
         dir_cluster(cwd) == cluster;
}

// The new directory's cluster is filled with its "." and ".." entries before the entry that names
// it is staged, so the parent never points at a cluster with old contents.
Status FatDos::make_dir(const char* path) {
  Node node;
  Status error = locate(path, Want::parent, node);
  if (error != kOk) return path_error(error);
  if (node.exists || node.is_root()) return kAccessDenied;
  ShortName name;
  if ((error = new_entry_name(node, name)) != kOk) return error;
  // The same limit as in change_dir, with one character more than the path text, so a directory
  // that can be made can also be entered.
  if (dos_path_text(drive_, node.parts).size() + 1 > kMaxDirPath) return kPathNotFound;
  if ((error = volume_->can_write()) != kOk) return error;
  std::uint64_t slot = 0;
  if ((error = free_slot(node.parent, slot)) != kOk) return error;
  std::vector<std::uint32_t> chain;
  if (volume_->allocate(1, 0, chain) != 1) {
    // A cluster that free_slot added stays with the directory, empty.
    return volume_->commit() == kOk ? kDiskFull : kWriteProtected;
  }
  const FatLayout& l = volume_->layout();
  Stamp stamp = now();
  std::vector<std::uint8_t> data(l.cluster_size, 0);
  // On disk ".." gives the root as cluster 0, even where the root has a cluster number of its own.
  // dir_cluster turns the 0 back into the root.
  std::uint32_t up = node.parent == volume_->root() ? 0 : node.parent;
  std::copy_n(dot_entry(kDot, chain[0], l.bits, stamp).raw.begin(), kEntryBytes, data.begin());
  std::copy_n(dot_entry(kDotDot, up, l.bits, stamp).raw.begin(), kEntryBytes,
              data.begin() + kEntryBytes);
  if (!volume_->write_data(l.cluster_offset(chain[0]), data)) return kWriteProtected;
  DirEntry e = dot_entry(name, chain[0], l.bits, stamp);
  volume_->stage_entry(slot, e);
  return volume_->commit();
}

// The current directory is refused before the test for contents, so it gives kCurrentDirectory
// whether it is empty or not.
Status FatDos::remove_dir(const char* path) {
  Node node;
  Status error = locate(path, Want::existing, node);
  if (error != kOk) return path_error(error);
  if (!node.is_dir()) return kPathNotFound;
  if (node.is_root() || is_current_dir(dir_cluster(node))) return kCurrentDirectory;
  if (!is_empty_dir(node)) return kAccessDenied;
  return remove_entry(node);
}

// Entries that begin with a dot don't count, nor do deleted ones or stray long-name pieces. A
// volume label entry does count as content and keeps the directory from being removed.
bool FatDos::is_empty_dir(const Node& node) {
  Directory d;
  volume_->read_directory(dir_cluster(node), d);
  for (std::size_t i = 0; i < d.count(); ++i) {
    DirEntry e = d.entry(i);
    if (e.is_end()) break;
    if ((e.is_file_or_dir() && e.raw[0] != '.') || e.is_label()) return false;
  }
  return true;
}

// Also moves files and directories within the volume. Only entries change: the clusters stay where
// they are. An existing target is always refused; replace_file is the way to overwrite one.
Status FatDos::rename(const char* from, const char* to) {
  if (Unnamed* u = unnamed_at(from)) return place_unnamed(*u, to, false);
  Node src;
  Node dst;
  Status error = locate(from, Want::existing, src);
  if (error != kOk) return error;
  if (src.is_root()) return kAccessDenied;
  error = locate(to, Want::parent, dst);
  if (error != kOk) return path_error(error);
  if (dst.exists || dst.is_root()) return kAccessDenied;
  ShortName name;
  if ((error = new_entry_name(dst, name)) != kOk) return error;
  // A directory never moves into itself.
  if (src.is_dir() &&
      std::equal(src.parts.begin(), src.parts.end(), dst.parts.begin(),
                 dst.parts.begin() + std::min(dst.parts.size(), src.parts.size()))) {
    // The comparison takes at most as many leading components of the target as the source has.
    // Moving A\B to A\B\C compares A\B with A\B and is refused; moving A\B to C compares two
    // components with one, which is never equal.
    return kAccessDenied;
  }
  if (is_open(src.offset)) return kSharingViolation;
  if ((error = volume_->can_write()) != kOk) return error;
  DirEntry moved = src.entry;
  moved.set_short_name(name);
  // In the same directory the entry keeps its slot, so a rename needs no free one and works even
  // in a full root.
  if (dst.parent == src.parent) {
    stage_removal(src);  // its long name no longer fits
    // Must follow stage_removal, which stages a deleted mark at this same offset.
    volume_->stage_entry(src.offset, moved);
    return volume_->commit();
  }
  std::uint64_t slot = 0;
  if ((error = free_slot(dst.parent, slot)) != kOk) return error;
  volume_->stage_entry(slot, moved);  // the new entry first: the file is never without one
  stage_removal(src);
  // A moved directory carries its old parent in "..", the second entry of its first cluster. It is
  // changed in the same commit as the move, and only if the entry there really is "..".
  if (src.is_dir()) {
    std::uint32_t c = cluster_of(src.entry);
    const FatLayout& l = volume_->layout();
    std::array<std::uint8_t, kEntryBytes> raw{};
    if (!volume_->read(l.cluster_offset(c) + kEntryBytes, raw)) return kWriteProtected;
    DirEntry up = DirEntry::from(raw);
    if (up.raw[0] == '.' && up.raw[1] == '.') {
      up.set_cluster(dst.parent == volume_->root() ? 0 : dst.parent, l.bits);
      volume_->stage_entry(l.cluster_offset(c) + kEntryBytes, up);
    }
  }
  return volume_->commit();
}

// Unnamed copies are looked for first, because no directory lists them and locate would not find
// them.
Status FatDos::remove_file(const char* path) {
  if (Unnamed* u = unnamed_at(path)) {
    if (in_use(*u)) return kSharingViolation;
    if ((u->entry.attr() & kReadOnly) != 0) return kAccessDenied;
    forget_unnamed(*u);  // it had no entry: its clusters are free again
    return kOk;
  }
  Node node;
  Status error = locate(path, Want::existing, node);
  if (error != kOk) return error;
  if (node.is_dir()) return kAccessDenied;
  if ((node.entry.attr() & kReadOnly) != 0) return kAccessDenied;
  if (is_open(node.offset)) return kSharingViolation;
  return remove_entry(node);
}

Status FatDos::replace_file(const char* from, const char* to) {
  if (Unnamed* u = unnamed_at(from)) return place_unnamed(*u, to, true);
  Node src;
  Node dst;
  Status error = locate(from, Want::existing, src);
  if (error != kOk) return error;
  if (src.is_dir()) return kAccessDenied;
  error = locate(to, Want::parent, dst);
  if (error != kOk) return path_error(error);
  if (dst.is_root() || (dst.exists && dst.is_dir())) return kAccessDenied;
  // With no target to take over, this is a plain rename, which finds a slot and also handles a new
  // directory.
  if (!dst.exists) return rename(from, to);
  // Without this test the same entry would be both source and target, and the file's own clusters
  // would be freed below.
  if (dst.offset == src.offset) return kOk;  // the file is in its place already
  if (is_open(src.offset) || is_open(dst.offset)) return kSharingViolation;
  if ((error = volume_->can_write()) != kOk) return error;
  // Size, first cluster, attributes and time come from the source; only the name is the target's.
  DirEntry placed = src.entry;
  placed.set_short_name(dst.entry.short_name());
  // The new file's own entry goes first, so its clusters never have two entries; the target's
  // entry then takes them (its long name stays: the 8.3 name it belongs to is the same), and
  // the old clusters are freed last. Stopped at any step, the target is whole, old or new.
  stage_removal(src);
  volume_->stage_entry(dst.offset, placed);
  volume_->free_later(cluster_of(dst.entry));
  return volume_->commit();
}

Status FatDos::copy_name(const char* path, CopyName& name) {
  std::string dir;
  if (path == nullptr || !split_file_path(path, dir, name.dos)) return kFileNotFound;
  name.real = converter_.to_utf8(name.dos, "_");
  name.own = true;
  return kOk;
}

// Tells where a copy called name would go in dir. The directory must exist, but the file need not:
// its presence is reported in exists and is not an error.
Status FatDos::copy_place(const CopyName& name, const char* dir, std::string& place,
                          bool& exists) {
  exists = false;
  if (name.dos.empty()) return kFileNotFound;
  Node at;
  Status error = locate(dir, Want::existing, at);
  if (error != kOk) return path_error(error);
  if (!at.is_dir()) return kPathNotFound;
  std::vector<std::string> parts = at.parts;
  parts.push_back(name.dos);
  Node node;
  error = locate_parts(parts, Want::parent, node);
  if (error != kOk) return error;
  place = dos_path_text(drive_, node.parts);
  exists = node.exists;
  return kOk;
}

Status FatDos::place_copy(const char* from, const CopyName& name) {
  std::string dir;
  std::string own_name;
  if (from == nullptr || !split_file_path(from, dir, own_name)) return kFileNotFound;
  if (name.dos.empty()) return kFileNotFound;
  // The copy stays in its directory and only its last component is exchanged: D:\WORK\TEMP.1 with
  // the name A.TXT becomes D:\WORK\A.TXT. Both parts are joined as they are, so dir must bring its
  // own separator.
  return replace_file(from, (dir + name.dos).c_str());
}

// The two top bits of the stored byte are dropped. An unnamed copy is read through entry_of, which
// gives the writer's entry while it has one. The root has no entry, so it is reported as a plain
// directory.
Status FatDos::get_attributes(const char* path, std::uint8_t& attr) {
  if (Unnamed* u = unnamed_at(path)) {
    attr = static_cast<std::uint8_t>(entry_of(*u).attr() & 0x3F);
    return kOk;
  }
  Node node;
  Status error = locate(path, Want::existing, node);
  if (error != kOk) return error;
  attr = node.is_root() ? kDirectory : static_cast<std::uint8_t>(node.entry.attr() & 0x3F);
  return kOk;
}

Status FatDos::set_attributes(const char* path, std::uint8_t attr) {
  if (Unnamed* u = unnamed_at(path)) {
    if ((attr & kVolumeLabel) != 0) return kAccessDenied;
    if (Status error = volume_->can_write(); error != kOk) return error;
    entry_of(*u).set_attr(static_cast<std::uint8_t>(attr & kChangeable));
    return kOk;  // placed with the file
  }
  Node node;
  Status error = locate(path, Want::existing, node);
  if (error != kOk) return error;
  if ((attr & kVolumeLabel) != 0 || node.is_root()) return kAccessDenied;
  if ((error = volume_->can_write()) != kOk) return error;
  DirEntry e = node.entry;
  // The directory bit comes from the entry and never from the caller. Asking for 0x21 on a
  // directory (0x10) stores 0x31; asking for 0x10 on a plain file stores 0.
  e.set_attr(static_cast<std::uint8_t>((attr & kChangeable) | (e.attr() & kDirectory)));
  volume_->stage_entry(node.offset, e);
  return volume_->commit();
}

}  // namespace qx::dos::fat
