/*
 * Mounts a FAT volume from a disk image, reads its chains and directories, and carries changes to
 * the disk in a fixed order. File data is written at once by write_data, while FAT changes wait in
 * fat_, entries in staged_ and clusters to free in pending_free_ until commit. can_write is the
 * gate to ask before a change; its first call after a mount or an effective refresh checks the
 * whole FAT and tree. Once write_error_ is set, commit drops the waiting work instead of writing
 * it, until refresh computes the error anew.
 */
#include "dos/fat/volume.hpp"

#include <algorithm>

#include "dos/errors.hpp"
#include "dos/fat/bytes.hpp"
#include "dos/fat/volume_location.hpp"

namespace qx::dos::fat {
namespace {

constexpr std::uint32_t kFsInfoLead = 0x41615252;
constexpr std::uint32_t kFsInfoStruct = 0x61417272;
constexpr std::size_t kFsInfoBytes = 512;

}  // namespace

// The table is given the member disk_, not the parameter, which has been moved from by then.
Volume::Volume(ImageFile& file, Disk disk, std::uint64_t offset, FatLayout layout)
    : file_(file),
      disk_(std::move(disk)),
      offset_(offset),
      layout_(layout),
      fat_(layout_, disk_, offset_ + layout_.fat_offset) {}

std::unique_ptr<Volume> Volume::mount(ImageFile& file, Status write_error, int partition) {
  std::optional<DiskLayout> dl = read_layout(file);
  if (!dl) return nullptr;
  Disk disk(file, *dl);
  std::optional<VolumePlace> place = locate_volume(disk, partition);
  if (!place) return nullptr;
  disk.confine(place->offset, place->size);
  // The FAT is read as it is needed; mounting reads its first and last sector only.
  std::unique_ptr<Volume> v(new Volume(file, std::move(disk), place->offset, place->layout));
  if (!v->fat_.readable()) return nullptr;
  // The caller's own error wins over the container's read-only flag.
  v->open_error_ = write_error != kOk ? write_error : dl->read_only ? kWriteProtected : kOk;
  v->file_refusal_ = file.write_refusal();
  v->write_error_ = v->refusal();
  return v;
}

// Every FAT copy alike, and the first one sound; the chains' heads kept for the tree's check.
Status Volume::fat_error() {
  // The copies after the first, which fat_ itself reads. With a FAT offset of 512 and 4608 bytes
  // per copy, the second lies at 5120; with one copy the list stays empty and only soundness is
  // checked.
  std::vector<std::uint64_t> copies;
  for (std::uint32_t k = 1; k < layout_.fat_count; ++k) {
    copies.push_back(offset_ + layout_.fat_offset + k * layout_.fat_bytes);
  }
  return fat_.check(copies, &heads_) && fat_.first_entries_sound() && !fat_.read_failed()
             ? kOk
             : kWriteProtected;
}

// True tells the caller that whatever it holds from before is stale. Clearing tree_checked_ makes
// the next can_write check the FAT and tree again, since the earlier result described other
// contents.
bool Volume::refresh() {
  const bool changed = file_.changed_elsewhere();
  const dos::Status file_refusal = file_.write_refusal();
  if (!changed && file_refusal == file_refusal_) return false;
  file_refusal_ = file_refusal;
  ++generation_;
  reload_fat();
  drop_reservations();
  tree_checked_ = false;
  write_error_ = refusal();
  if (!file_.flush()) write_error_ = kWriteProtected;  // also notes the time of the change seen
  return true;
}

bool Volume::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Comparing with the room left avoids a sum that could overflow: in a volume of 1000 bytes, 200
  // bytes at 900 fail because only 100 remain.
  if (offset > layout_.volume_bytes || out.size() > layout_.volume_bytes - offset) return false;
  return disk_.read(offset_ + offset, out);
}

bool Volume::chain(std::uint32_t first, std::vector<std::uint32_t>& out) const {
  out.clear();
  // A first cluster of 0 is an empty file, which is sound and has no clusters.
  if (first == 0) return true;
  return fat_.chain(first, out);
}

// A `first` of 0 means the fixed root area, one extent outside the clusters; otherwise the
// directory is a chain with one extent per cluster. What could be read is kept even when `sound`
// is false.
void Volume::read_directory(std::uint32_t first, Directory& out) {
  out = Directory{};
  out.first = first;
  if (first == 0) {
    out.extent_size = static_cast<std::uint32_t>(layout_.root_entries * kEntryBytes);
    out.extents = {layout_.root_offset};
    out.bytes.resize(out.extent_size);
    out.sound = read(layout_.root_offset, out.bytes);
    if (!out.sound) out.bytes.clear();
    return;
  }
  std::vector<std::uint32_t> clusters;
  out.sound = fat_.chain(first, clusters, kMaxEntries * kEntryBytes / layout_.cluster_size);
  out.extent_size = layout_.cluster_size;
  out.bytes.resize(clusters.size() * layout_.cluster_size);
  std::size_t i = 0;
  while (i < clusters.size()) {
    // Neighbouring clusters are read in one go: 5, 6, 7, 9 take two reads, of three clusters and
    // of one, but still give four extents.
    std::size_t run = 1;
    while (i + run < clusters.size() && clusters[i + run] == clusters[i] + run) ++run;
    std::span<std::uint8_t> piece =
        std::span(out.bytes).subspan(i * layout_.cluster_size, run * layout_.cluster_size);
    if (!read(layout_.cluster_offset(clusters[i]), piece)) {
      // Cut back to the runs already read, so the bytes and the extents still match.
      out.bytes.resize(i * layout_.cluster_size);
      out.sound = false;
      break;
    }
    for (std::size_t k = 0; k < run; ++k) {
      out.extents.push_back(layout_.cluster_offset(clusters[i + k]));
    }
    i += run;
  }
}

Status Volume::can_write() {
  if (write_error_ == kOk && !tree_checked_) {
    // The whole FAT and tree are read once, at the first change: reading needs neither.
    tree_checked_ = true;
    write_error_ = fat_error();
    if (write_error_ == kOk && !tree_sound()) write_error_ = kWriteProtected;
  }
  return write_error_;
}

// Every entry's chain starts where no other chain links, is claimed once, ends soundly and
// fits its size; every directory's chain is sound.
bool Volume::tree_sound() {
  // Takes the heads that fat_error has just gathered, so it must run right after it; both vectors
  // are indexed by cluster number.
  std::vector<bool> head = std::move(heads_);
  heads_.clear();
  std::vector<bool> claimed(head.size(), false);
  std::vector<std::uint32_t> pending = {root()};
  if (root() != 0) claimed[root()] = true;
  std::vector<std::uint32_t> clusters;
  Directory dir;
  while (!pending.empty()) {
    read_directory(pending.back(), dir);
    pending.pop_back();
    if (!dir.sound) return false;
    for (std::size_t i = 0; i < dir.count(); ++i) {
      DirEntry e = dir.entry(i);
      if (e.is_end()) break;
      // Dot entries point at directories already claimed and would fail as duplicates.
      if (!e.is_file_or_dir() || e.raw[0] == '.') continue;
      std::uint32_t c = e.cluster(layout_.bits);
      if (c == 0) {
        if (e.is_dir()) return false;
        if (e.size() != 0) return false;
        continue;
      }
      if (!layout_.valid_cluster(c) || !head[c] || claimed[c]) return false;
      claimed[c] = true;
      if (!fat_.chain(c, clusters)) return false;
      if (e.is_dir()) {
        pending.push_back(c);
      } else {
        // Rounded up: 5000 bytes in clusters of 2048 need 3. A size of 0 needs none, so an empty
        // file that owns a cluster is unsound.
        std::uint64_t need =
            (std::uint64_t{e.size()} + layout_.cluster_size - 1) / layout_.cluster_size;
        if (need != clusters.size()) return false;
      }
    }
  }
  return true;
}

bool Volume::put(std::uint64_t offset, std::span<const std::uint8_t> data) {
  unflushed_ = true;
  return disk_.write(offset_ + offset, data);
}

bool Volume::flush() {
  if (!unflushed_) return true;  // nothing written since the last flush
  unflushed_ = false;
  return disk_.flush();
}

bool Volume::write_data(std::uint64_t offset, std::span<const std::uint8_t> data) {
  if (offset > layout_.volume_bytes || data.size() > layout_.volume_bytes - offset) return false;
  // Set even if the write fails, so commit knows that data was touched.
  data_written_ = true;
  if (put(offset, data)) return true;
  write_error_ = kWriteProtected;
  return false;
}

void Volume::stage_entry(std::uint64_t offset, const DirEntry& entry) {
  // A later version of the same entry replaces the earlier one, so commit writes each place once,
  // with its last contents.
  for (auto& [at, staged] : staged_) {
    if (at == offset) {
      staged = entry;
      return;
    }
  }
  staged_.emplace_back(offset, entry);
}

// Searches onward from the last place and wraps from the last cluster to 2, trying each cluster
// once; 0 means none is free. The cluster found is not marked, which is left to allocate or
// reserve. Clusters in pending_free_ still have their links, so they can't be handed out before
// commit frees them.
std::uint32_t Volume::take_free() {
  for (std::uint32_t tried = 0; tried < layout_.cluster_count; ++tried) {
    std::uint32_t c = next_free_;
    next_free_ = c >= fat_.last_cluster() ? 2 : c + 1;
    if (fat_.get(c) == 0 && (reserved_.empty() || !reserved_[c])) return c;
  }
  return 0;
}

// Extends the chain that ends at `last`, or starts one when it is 0. When space runs out, the
// clusters already linked stay and the smaller count is returned.
std::size_t Volume::allocate(std::size_t count, std::uint32_t last,
                             std::vector<std::uint32_t>& chain) {
  std::size_t done = 0;
  for (; done < count; ++done) {
    std::uint32_t c = take_free();
    if (c == 0) break;
    // The new cluster is ended before it is linked: adding 8 and 9 after 7 sets 8 to end, 7 to 8,
    // 9 to end, 8 to 9.
    fat_.set(c, fat_.end_mark());
    if (last != 0) fat_.set(last, c);
    chain.push_back(c);
    last = c;
  }
  return done;
}

// Holds clusters in memory only; the FAT still shows them free until link_reserved.
std::size_t Volume::reserve(std::size_t count, std::vector<std::uint32_t>& chain) {
  if (reserved_.empty()) reserved_.assign(std::size_t{fat_.last_cluster()} + 1, false);
  std::size_t done = 0;
  for (; done < count; ++done) {
    std::uint32_t c = take_free();
    if (c == 0) break;
    reserved_[c] = true;
    ++reserved_count_;
    chain.push_back(c);
  }
  return done;
}

void Volume::release(const std::vector<std::uint32_t>& chain) {
  if (reserved_.empty()) return;
  for (std::uint32_t c : chain) {
    // Clusters no longer reserved are passed over, which keeps the count right after
    // drop_reservations or a second release.
    if (c < reserved_.size() && reserved_[c]) {
      reserved_[c] = false;
      --reserved_count_;
    }
  }
  if (reserved_count_ == 0) reserved_.clear();
}

// The chain must still be reserved: its entries are overwritten without a look at their old
// values.
void Volume::link_reserved(const std::vector<std::uint32_t>& chain) {
  release(chain);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    fat_.set(chain[i], i + 1 < chain.size() ? chain[i + 1] : fat_.end_mark());
  }
}

void Volume::drop_reservations() {
  reserved_.clear();
  reserved_count_ = 0;
  // The raised count lets a holder of reserved clusters notice that they are no longer its own.
  ++reservations_;
}

std::uint32_t Volume::free_count() const {
  const std::uint32_t free = fat_.free_count();
  return free > reserved_count_ ? free - reserved_count_ : 0;
}

void Volume::end_chain_at(std::uint32_t cluster) { fat_.set(cluster, fat_.end_mark()); }

// The chain is read now, so call this before its links are changed.
void Volume::free_later(std::uint32_t first) {
  std::vector<std::uint32_t> clusters;
  fat_.chain(first, clusters);  // as far as it is sound
  pending_free_.insert(pending_free_.end(), clusters.begin(), clusters.end());
}

void Volume::reload_fat() { fat_ = FatTable(layout_, disk_, offset_ + layout_.fat_offset); }

bool Volume::write_fat_sectors() {
  for (std::uint32_t s : fat_.take_dirty_sectors()) {
    fat_written_ = true;
    std::span<const std::uint8_t> bytes = fat_.sector(s);
    if (bytes.empty()) return false;
    for (std::uint32_t k = 0; k < layout_.fat_count; ++k) {
      // With the FAT at 512, copies of 4608 bytes and 512-byte sectors, sector 2 of the second
      // copy lies at 512 + 4608 + 1024 = 6144.
      std::uint64_t at = layout_.fat_offset + k * layout_.fat_bytes +
                         static_cast<std::uint64_t>(s) * layout_.sector_size;
      if (!put(at, bytes)) return false;
    }
  }
  return true;
}

// FAT32's free-space summary follows the FAT, so a checker finds it right.
bool Volume::write_fs_info() {
  // Only a change of the FAT moves its figures: the next-free hint alone may lag.
  if (layout_.bits != 32 || layout_.fs_info_offset == 0 || !fat_written_) return true;
  fat_written_ = false;
  std::vector<std::uint8_t> info(kFsInfoBytes);
  if (!read(layout_.fs_info_offset, info)) return false;
  // A sector without both marks is left alone, and that counts as success.
  if (le32(info, 0) != kFsInfoLead || le32(info, 484) != kFsInfoStruct) return true;
  if (le32(info, 488) == fat_.free_count() && le32(info, 492) == next_free_) return true;
  put32(info, 488, fat_.free_count());  // as the disk has them
  put32(info, 492, next_free_);
  return put(layout_.fs_info_offset + 488, std::span(info).subspan(488, 8));
}

// Data is flushed before the FAT links to it, and the FAT is written before the entries that name
// its chains. After the first failure, `ok` keeps every later write from starting.
Status Volume::commit() {
  ++generation_;
  if (fat_.read_failed()) write_error_ = kWriteProtected;
  if (write_error_ != kOk) {
    // A failed step: nothing more is written, and the FAT in memory is read again from the disk.
    staged_.clear();
    pending_free_.clear();
    data_written_ = false;
    reload_fat();
    return write_error_;
  }
  bool ok = true;
  if (data_written_) ok = flush();
  ok = ok && write_fat_sectors();
  for (const auto& [offset, entry] : staged_) {
    ok = ok && put(offset, entry.raw);
  }
  if (!pending_free_.empty()) {
    // The entries must be on the disk before their old clusters become free; otherwise an old
    // entry could point at clusters that are reused.
    ok = ok && flush();
    for (std::uint32_t c : pending_free_) {
      if (ok) fat_.set(c, 0);
    }
    // The clusters given back reach the disk with the next flush (the first step of the next
    // change) or the kernel's write-back: an end before that leaves them lost, never data.
    ok = ok && write_fat_sectors() && write_fs_info();
  } else {
    ok = ok && write_fs_info() && flush();
  }
  bool changed = data_written_ || !staged_.empty() || !pending_free_.empty();
  data_written_ = false;
  staged_.clear();
  pending_free_.clear();
  if (!ok && changed) {
    write_error_ = kWriteProtected;
    // Drops links in memory that may not have reached the disk.
    reload_fat();
  }
  return ok ? kOk : kWriteProtected;
}

}  // namespace qx::dos::fat
