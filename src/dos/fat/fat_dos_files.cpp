// Files: open and create, and each open file's read, write, seek, close, length and time. Every write
// is one change of the volume: the data, then the FAT and the entry with its new size.
#include <algorithm>
#include <array>
#include <cstdio>

#include "dos/fat/fat_dos.hpp"
#include "dos/fat/open_file.hpp"

namespace qx::dos::fat {
namespace {

constexpr std::uint64_t kMaxSize = 0xFFFFFFFF;
// The attribute bits a caller may choose for a new file; create_file masks out the rest, such as
// the directory bit.
constexpr std::uint8_t kFileBits = kReadOnly | kHidden | kSystem | kArchive;

}  // namespace

// An open file of the drive: its slot, closed with the object at the latest.
class FatDos::FatFile final : public File {
 public:
  // Holds the slot's index and not a pointer, since files_ can move its elements when it grows.
  // The drive is held by reference and must outlive this object.
  FatFile(FatDos& drive, int slot) : drive_(drive), slot_(slot) {}
  ~FatFile() override {
    // The status is dropped here, so a caller who wants it must call close first.
    if (slot_ >= 0) (void)drive_.close(slot_);
  }
  FatFile(const FatFile&) = delete;
  FatFile& operator=(const FatFile&) = delete;

  Status read(void* buffer, std::size_t size, std::size_t& count) override {
    return drive_.read(slot_, buffer, size, count);
  }
  Status write(const void* data, std::size_t size, std::size_t& count) override {
    return drive_.write(slot_, data, size, count);
  }
  Status seek(std::int64_t offset, SeekOrigin origin, std::uint32_t& position) override {
    return drive_.seek(slot_, offset, origin, position);
  }
  Status close() override {
    const Status status = drive_.close(slot_);
    // The slot may be given to another file after this. With -1 the destructor leaves it alone,
    // and later calls through this object get kInvalidHandle.
    slot_ = -1;
    return status;
  }
  Status commit() override { return drive_.commit(slot_); }
  Status length(std::uint32_t& length) override { return drive_.file_length(slot_, length); }
  Status get_permissions(std::uint16_t& bits) override {
    return drive_.get_permissions(slot_, bits);
  }
  Status get_time(std::uint16_t& date, std::uint16_t& time) override {
    return drive_.get_file_time(slot_, date, time);
  }
  Status set_time(std::uint16_t date, std::uint16_t time) override {
    return drive_.set_file_time(slot_, date, time);
  }

 private:
  FatDos& drive_;
  int slot_;
};

Status FatDos::opened(Status status, int slot, std::unique_ptr<File>& file) {
  // The caller's pointer is set on success alone; after an error it is left as it was.
  if (status.ok()) file = std::make_unique<FatFile>(*this, slot);
  return status;
}

FatDos::OpenFile* FatDos::file_of(int handle) {
  std::size_t i = static_cast<std::size_t>(handle);
  // A pointer returned from here holds until add_file next grows files_.
  if (handle < 0 || i >= files_.size() || !files_[i].used) return nullptr;
  return &files_[i];
}

Status FatDos::add_file(const Node& node, bool writable, ShareMode share, int& handle) {
  // A closed slot is reused before the table grows, so the limit is reached when 64 slots are in
  // use at the same time.
  auto slot = std::find_if(files_.begin(), files_.end(), [](const auto& f) { return !f.used; });
  if (slot == files_.end()) {
    if (files_.size() >= kMaxFiles) return kTooManyOpenFiles;
    files_.emplace_back();
    slot = files_.end() - 1;
  }
  // The slot is built aside and moved in once complete. It carries its own entry and cluster
  // chain, which later reads and writes use without looking the path up again.
  OpenFile f;
  f.used = true;
  f.writable = writable;
  f.deny_write = share == ShareMode::deny_write;
  // The place of the directory entry identifies the file: open_slot compares it to find other
  // handles on the same file.
  f.offset = node.offset;
  f.entry = node.entry;
  // A damaged chain is read as far as it goes.
  bool sound = volume_->chain(cluster_of(node.entry), f.chain);
  (void)sound;
  *slot = std::move(f);
  handle = static_cast<int>(slot - files_.begin());
  return kOk;
}

Status FatDos::open(const char* path, ShareMode share, std::unique_ptr<File>& file) {
  int slot = -1;
  const Status status = open_slot(path, share, slot);
  return opened(status, slot, file);
}

Status FatDos::open_slot(const char* path, ShareMode share, int& handle) {
  // Looked up first because such a file has no directory entry for locate to find.
  if (Unnamed* u = unnamed_at(path)) {
    if (u->writer >= 0) return kSharingViolation;  // its clusters are the writer's still
    Node node;
    node.entry = u->entry;
    const Status error = add_file(node, false, share, handle);
    if (error != kOk) return error;
    OpenFile& f = files_[static_cast<std::size_t>(handle)];
    // The mark keeps this slot out of the sharing test below, where its offset of 0 names no real
    // entry. The chain comes from the record, as the clusters are not yet linked on the volume.
    f.unnamed = u;
    f.chain = u->chain;
    return kOk;
  }
  Node node;
  Status error = locate(path, Want::existing, node);
  if (error != kOk) return error;
  if (node.is_dir()) return kAccessDenied;
  // A request to deny writing fails while a writable handle is open on the same entry. The other
  // share modes pass this test.
  for (const OpenFile& f : files_) {
    if (f.used && f.unnamed == nullptr && f.offset == node.offset &&
        share == ShareMode::deny_write && f.writable) {
      return kSharingViolation;
    }
  }
  // Handles made by open are not writable, so write answers them with kAccessDenied.
  return add_file(node, false, share, handle);
}

Status FatDos::create(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) {
  int slot = -1;
  const Status status = create_file(path, attr, false, slot);
  return opened(status, slot, file);
}

Status FatDos::create_new(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) {
  int slot = -1;
  const Status status = create_file(path, attr, true, slot);
  return opened(status, slot, file);
}

Status FatDos::create_file(const char* path, std::uint8_t attr, bool only_new, int& handle) {
  Node node;
  Status error = locate(path, Want::parent, node);
  if (error != kOk) return path_error(error);
  // The refusals from here to can_write come before anything is staged, so a rejected create
  // leaves no change waiting for the next commit.
  if (node.exists && only_new) return kFileExists;
  ShortName name;
  if (!node.exists && (error = new_entry_name(node, name)) != kOk) return error;
  if (node.exists && (node.is_dir() || (node.entry.attr() & kReadOnly) != 0)) return kAccessDenied;
  // An open handle still holds the old cluster chain, which is about to be freed.
  if (node.exists && is_open(node.offset)) return kSharingViolation;
  if ((error = volume_->can_write()) != kOk) return error;
  Stamp stamp = now();
  // An existing file starts from its old entry, which keeps its name; attributes, cluster, size
  // and time are replaced below.
  DirEntry e = node.entry;
  if (node.exists) {
    // Emptied: the entry lets go of the clusters before they are freed.
    volume_->free_later(cluster_of(e));
  } else {
    // Fills in node.offset, where the new entry is staged and by which the open slot will know the
    // file.
    if ((error = free_slot(node.parent, node.offset)) != kOk) return error;
    e = DirEntry{};
    e.set_short_name(name);
  }
  // The archive bit is set whatever the caller asked for: hidden plus directory becomes hidden
  // plus archive.
  e.set_attr(static_cast<std::uint8_t>((attr & kFileBits) | kArchive));
  // First cluster 0 is how FAT marks a file without data; write_at sets a real one when the first
  // cluster arrives.
  e.set_cluster(0, volume_->layout().bits);
  e.set_size(0);
  e.set_stamp(stamp.date, stamp.time);
  volume_->stage_entry(node.offset, e);
  if ((error = volume_->commit()) != kOk) return error;
  // The slot must start from the entry just written, not from the one locate found.
  node.entry = e;
  return add_file(node, true, ShareMode::compatible, handle);
}

// Calls `op` (volume offset, bytes) for each piece of the file's clusters from `position` on,
// contiguous clusters taken together.
template <typename Bytes, typename Op>
bool FatDos::each_run(const OpenFile& f, std::uint32_t position, Bytes bytes, Op op) {
  const FatLayout& l = volume_->layout();
  std::uint64_t pos = position;
  while (!bytes.empty()) {
    std::size_t i = static_cast<std::size_t>(pos / l.cluster_size);
    std::uint64_t within = pos % l.cluster_size;
    // The chain ends before the bytes do. The pieces before this point have already gone through
    // op.
    if (i >= f.chain.size()) return false;
    std::size_t run = 1;
    while (i + run < f.chain.size() && f.chain[i + run] == f.chain[i] + run) ++run;
    // With 1024-byte clusters and the chain 5, 6, 9, a request for 2000 bytes at position 500
    // takes 1548 bytes from clusters 5 and 6 in one call, then 452 from cluster 9.
    std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes.size(), run * std::uint64_t{l.cluster_size} - within));
    if (!op(l.cluster_offset(f.chain[i]) + within, bytes.first(n))) return false;
    bytes = bytes.subspan(n);
    pos += n;
  }
  return true;
}

Status FatDos::read(int handle, void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  OpenFile* f = file_of(handle);
  if (f == nullptr) return kInvalidHandle;
  // A damaged chain can be shorter than the entry claims: with 1024-byte clusters, a size of 5000
  // and three clusters leave 3072 bytes readable.
  std::uint64_t readable = std::min<std::uint64_t>(
      f->entry.size(), f->chain.size() * std::uint64_t{volume_->layout().cluster_size});
  // At or past the end the read succeeds with a count of 0.
  if (f->position >= readable) return kOk;
  std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, readable - f->position));
  std::span<std::uint8_t> out(static_cast<std::uint8_t*>(buffer), n);
  if (!each_run(*f, f->position, out, [this](std::uint64_t at, std::span<std::uint8_t> piece) {
        return volume_->read(at, piece);
      })) {
    return kGeneralFailure;
  }
  // Count and position change after the whole read has worked, so a failed read can be repeated
  // from the same place.
  count = n;
  f->position += static_cast<std::uint32_t>(n);
  return kOk;
}

// A write of no bytes ends the file at the handle's position.
Status FatDos::truncate(OpenFile& f) {
  // A position at or beyond the end changes nothing; this call does not lengthen a file.
  if (f.position >= f.entry.size()) return kOk;
  const FatLayout& l = volume_->layout();
  // Rounds up, so a partly used cluster stays: position 1500 with 1024-byte clusters keeps 2, and
  // position 0 keeps none.
  std::size_t keep =
      static_cast<std::size_t>((std::uint64_t{f.position} + l.cluster_size - 1) / l.cluster_size);
  if (keep < f.chain.size()) {
    // With nothing kept there is no last cluster to mark as the end, so the entry itself must drop
    // its first cluster.
    if (keep == 0) {
      volume_->free_later(f.chain[0]);
      f.entry.set_cluster(0, l.bits);
    } else {
      volume_->free_later(f.chain[keep]);
      // The last cluster kept has to end the chain, or it would still lead into the freed ones.
      volume_->end_chain_at(f.chain[keep - 1]);
    }
    f.chain.resize(keep);
  }
  f.entry.set_size(f.position);
  volume_->stage_entry(f.offset, f.entry);
  return volume_->commit();
}

Status FatDos::write_at(OpenFile& f, const std::uint8_t* data, std::size_t size, std::size_t& count) {
  const FatLayout& l = volume_->layout();
  // The sum is made in 64 bits and cut to the largest size an entry can hold, so a write near that
  // limit comes out short instead of wrapping.
  std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{f.position} + size, kMaxSize);
  // Position 3000 plus 2000 bytes ends at 5000, which takes 5 clusters of 1024 bytes.
  std::size_t need = static_cast<std::size_t>((end + l.cluster_size - 1) / l.cluster_size);
  bool had_clusters = !f.chain.empty();
  // A file without an entry reserves clusters; a named file has them linked after its last
  // cluster, or starts a new chain when 0 is passed.
  if (f.chain.size() < need && f.unnamed != nullptr) {
    volume_->reserve(need - f.chain.size(), f.chain);
  } else if (f.chain.size() < need) {
    volume_->allocate(need - f.chain.size(), had_clusters ? f.chain.back() : 0, f.chain);
  }
  if (!had_clusters && !f.chain.empty()) f.entry.set_cluster(f.chain[0], l.bits);
  // Measured from the clusters the file really has. If the example above got 4 of its 5, room is
  // 4096 and 1096 bytes are written.
  std::uint64_t room = std::min<std::uint64_t>(end, f.chain.size() * std::uint64_t{l.cluster_size});
  auto put = [this](std::uint64_t at, std::span<const std::uint8_t> piece) {
    return volume_->write_data(at, piece);
  };
  // A position past the end: the gap reads as zeros.
  static constexpr std::array<std::uint8_t, 4096> kZeros{};
  // Without this, the gap would show what the clusters held before. From size 100 to position
  // 10000 it writes 4096, 4096 and 1708 zeros. A gap that outruns the chain makes each_run fail,
  // which ends the loop.
  for (std::uint64_t at = f.entry.size(); at < std::min<std::uint64_t>(f.position, room);) {
    std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kZeros.size(), f.position - at));
    if (!each_run(f, static_cast<std::uint32_t>(at), std::span(kZeros).first(n), put)) break;
    at += n;
  }
  std::size_t written = room > f.position ? static_cast<std::size_t>(room - f.position) : 0;
  if (written > 0 && !each_run(f, f.position, std::span(data, written), put)) written = 0;
  if (written > 0) {
    // Overwriting inside the file must not shorten it: 100 bytes at position 200 of a 5000-byte
    // file give room 300, and the size stays 5000.
    f.entry.set_size(static_cast<std::uint32_t>(std::max<std::uint64_t>(f.entry.size(), room)));
  }
  f.entry.set_attr(f.entry.attr() | kArchive);
  // A time given through set_file_time survives later writes on this handle.
  if (!f.time_set) {
    Stamp stamp = now();
    f.entry.set_stamp(stamp.date, stamp.time);
  }
  if (f.unnamed != nullptr) {
    // No entry to write: the data goes to the disk with the commit that places the file.
    if (written == 0 && size > 0) return volume_->can_write() != kOk ? kWriteProtected : kDiskFull;
    count = written;
    f.position += static_cast<std::uint32_t>(written);
    return kOk;
  }
  // The entry is staged after the data and the clusters, and one commit covers the change. If it
  // fails, the position stays and count keeps the 0 set by write.
  volume_->stage_entry(f.offset, f.entry);
  Status error = volume_->commit();
  if (error != kOk) {
    volume_->chain(cluster_of(f.entry), f.chain);  // as the disk has it now
    return error;
  }
  count = written;
  f.position += static_cast<std::uint32_t>(written);
  // A partial write succeeds with a smaller count, which the caller must compare; kDiskFull means
  // that none of the bytes fitted.
  return written == 0 && size > 0 ? kDiskFull : kOk;
}

Status FatDos::write(int handle, const void* data, std::size_t size, std::size_t& count) {
  count = 0;
  OpenFile* f = file_of(handle);
  if (f == nullptr) return kInvalidHandle;
  if (!f->writable) return kAccessDenied;
  // Another program changed the image under the open file: its clusters may be gone.
  if (volume_->refresh()) return kAccessDenied;
  if (Status error = volume_->can_write(); error != kOk) return error;
  // The reservation number recorded with the file no longer matches the volume's, so its clusters
  // cannot be counted on and the write is refused.
  if (f->unnamed != nullptr && f->unnamed->reservations != volume_->reservations()) {
    return kAccessDenied;
  }
  // A file without an entry needs its own way to shrink, because truncate stages an entry at
  // f.offset.
  if (size == 0) return f->unnamed != nullptr ? truncate_unnamed(*f) : truncate(*f);
  return write_at(*f, static_cast<const std::uint8_t*>(data), size, count);
}

Status FatDos::seek(int handle, std::int64_t offset, SeekOrigin origin, std::uint32_t& position) {
  OpenFile* f = file_of(handle);
  if (f == nullptr) return kInvalidHandle;
  std::int64_t base = origin == SeekOrigin::start     ? 0
                      : origin == SeekOrigin::current ? f->position
                                                      : std::int64_t{f->entry.size()};
  // Limiting the offset first keeps the signed addition below far from overflow.
  if (offset > static_cast<std::int64_t>(kMaxSize) ||
      offset < -static_cast<std::int64_t>(kMaxSize)) {
    return kInvalidFunction;
  }
  std::int64_t at = base + offset;
  // Moving past the end of the file is allowed: a read there returns no bytes, and a write first
  // fills the gap with zeros. In a 1000-byte file, -200 from the end gives 800, while -1200 is
  // refused and the position stays.
  if (at < 0 || at > static_cast<std::int64_t>(kMaxSize)) return kInvalidFunction;
  f->position = static_cast<std::uint32_t>(at);
  position = f->position;
  return kOk;
}

Status FatDos::close(int handle) {
  OpenFile* f = file_of(handle);
  if (f == nullptr) return kInvalidHandle;
  // A writer hands its entry and chain back to the record, and clearing writer lets open_slot
  // accept the file again. The slot is then reset, which frees it for add_file. Nothing is
  // committed here, since writes to named files commit as they go.
  if (f->unnamed != nullptr && f->writable) {
    // The record holds the file from now on.
    f->unnamed->entry = f->entry;
    f->unnamed->chain = std::move(f->chain);
    f->unnamed->writer = -1;
  }
  *f = OpenFile{};
  return kOk;
}

Status FatDos::commit(int handle) {
  const OpenFile* f = file_of(handle);
  if (f == nullptr) return kInvalidHandle;
  return f->writable ? volume_->commit() : kOk;  // nothing of a file read is written
}

Status FatDos::commit_dir(const char* path) {
  Node node;
  Status error = locate(path, Want::existing, node);
  if (error != kOk) return path_error(error);
  // The path is checked but does not narrow the work: the commit is for the whole volume.
  if (!node.is_dir()) return kPathNotFound;
  return volume_->commit();
}

Status FatDos::file_length(int handle, std::uint32_t& length) {
  OpenFile* f = file_of(handle);
  if (f == nullptr) return kInvalidHandle;
  // Taken from the slot's own entry, so it includes what was written through this handle.
  length = f->entry.size();
  return kOk;
}

Status FatDos::get_permissions(int handle, std::uint16_t& bits) {
  // The handle is merely checked; files on the drive all report the same bits.
  if (file_of(handle) == nullptr) return kInvalidHandle;
  bits = file_->permissions();
  return kOk;
}

Status FatDos::get_file_time(int handle, std::uint16_t& date, std::uint16_t& time) {
  OpenFile* f = file_of(handle);
  if (f == nullptr) return kInvalidHandle;
  date = f->entry.date();
  time = f->entry.time();
  return kOk;
}

Status FatDos::set_file_time(int handle, std::uint16_t date, std::uint16_t time) {
  OpenFile* f = file_of(handle);
  if (f == nullptr) return kInvalidHandle;
  if (Status error = volume_->can_write(); error != kOk) return error;
  f->entry.set_stamp(date, time);
  // Stops write_at from replacing this time with the current one.
  f->time_set = true;
  if (f->unnamed != nullptr) return kOk;  // placed with the file
  volume_->stage_entry(f->offset, f->entry);
  return volume_->commit();
}

}  // namespace qx::dos::fat
