// Copies made without an entry: create_unique gives a handle to a file that no directory
// reaches and whose clusters are held in memory only, so that a copy cut short (a failure, a
// signal, SIGKILL, a power cut) leaves the volume as it was. Placing it is one change of the
// volume: the FAT that links its clusters, then its entry, then the clusters of the file it
// replaces freed.
#include <algorithm>
#include <cstdio>

#include "dos/dos_path.hpp"
#include "dos/fat/fat_dos.hpp"
#include "dos/fat/open_file.hpp"
#include "dos/unique_name.hpp"

namespace qx::dos::fat {
namespace {


}  // namespace

Status FatDos::create_unique(const char* dir, std::uint16_t /*permissions*/,
                             std::unique_ptr<File>& file, std::string& path) {
  if (dir == nullptr) return kPathNotFound;
  if (unnamed_.size() >= kMaxFiles) return kTooManyOpenFiles;
  const DateTime t = clock_->now();
  const unsigned start = static_cast<unsigned>(t.second * 1000 + t.millisecond);
  for (int i = 0; i < kUniqueTries; ++i) {
    path = std::string(dir) + unique_name(start, unique_serial_++);
    Node node;
    Status error = locate(path.c_str(), Want::parent, node);
    if (error != kOk) return path_error(error);
    if (node.exists || unnamed_at(path.c_str()) != nullptr) continue;
    ShortName short_name;
    if ((error = new_entry_name(node, short_name)) != kOk) return error;
    if ((error = volume_->can_write()) != kOk) return error;
    auto u = std::make_unique<Unnamed>();
    u->parts = node.parts;
    u->entry.set_short_name(short_name);
    u->entry.set_attr(kArchive);
    const Stamp stamp = now();
    u->entry.set_stamp(stamp.date, stamp.time);
    u->reservations = volume_->reservations();
    node.entry = u->entry;
    node.offset = 0;
    int handle = -1;
    if ((error = add_file(node, true, ShareMode::compatible, handle)) != kOk) return error;
    const auto slot = static_cast<std::size_t>(handle);
    files_[slot].unnamed = u.get();
    u->writer = static_cast<int>(slot);
    path = dos_path_text(drive_, u->parts);
    unnamed_.push_back(std::move(u));
    return opened(kOk, handle, file);
  }
  return kCannotMake;
}

FatDos::Unnamed* FatDos::unnamed_at(const char* path) {
  if (unnamed_.empty()) return nullptr;
  std::vector<std::string> parts;
  std::string given;
  if (parse(path, parts, given) != kOk) return nullptr;
  for (const auto& u : unnamed_) {
    if (u->parts == parts) return u.get();
  }
  return nullptr;
}

DirEntry& FatDos::entry_of(Unnamed& u) {
  return u.writer >= 0 ? files_[static_cast<std::size_t>(u.writer)].entry : u.entry;
}

bool FatDos::in_use(const Unnamed& u) const {
  return std::any_of(files_.begin(), files_.end(),
                     [&u](const OpenFile& f) { return f.used && f.unnamed == &u; });
}

void FatDos::forget_unnamed(const Unnamed& u) {
  // Clusters whose reservation ended with a change elsewhere may be held by another file now.
  if (u.reservations == volume_->reservations()) volume_->release(u.chain);
  std::erase_if(unnamed_, [&u](const std::unique_ptr<Unnamed>& p) { return p.get() == &u; });
}

Status FatDos::place_unnamed(Unnamed& u, const char* to, bool replace) {
  if (in_use(u)) return kSharingViolation;
  Node dst;
  Status error = locate(to, Want::parent, dst);
  if (error != kOk) return path_error(error);
  if (dst.is_root() || (dst.exists && (dst.is_dir() || !replace))) return kAccessDenied;
  if (dst.exists && is_open(dst.offset)) return kSharingViolation;
  if ((error = volume_->can_write()) != kOk) return error;
  // Another program changed the image since the clusters were held: they may be its now.
  if (u.reservations != volume_->reservations()) return kAccessDenied;
  DirEntry placed = u.entry;
  std::uint64_t slot = dst.offset;
  if (dst.exists) {
    // The target's entry takes the new clusters (its long name stays: the 8.3 name it belongs
    // to is the same), and its old clusters are freed after.
    placed.set_short_name(dst.entry.short_name());
    volume_->free_later(cluster_of(dst.entry));
  } else {
    ShortName name;
    if ((error = new_entry_name(dst, name)) != kOk) return error;
    if ((error = free_slot(dst.parent, slot)) != kOk) return error;
    placed.set_short_name(name);
  }
  placed.set_cluster(u.chain.empty() ? 0 : u.chain.front(), volume_->layout().bits);
  volume_->link_reserved(u.chain);
  volume_->stage_entry(slot, placed);
  error = volume_->commit();
  forget_unnamed(u);  // placed; or lost with a failed commit, its clusters still free on the disk
  return error;
}

Status FatDos::truncate_unnamed(OpenFile& f) {
  if (f.position >= f.entry.size()) return kOk;
  const std::uint32_t size = volume_->layout().cluster_size;
  const auto keep = static_cast<std::size_t>((std::uint64_t{f.position} + size - 1) / size);
  if (keep < f.chain.size()) {
    const std::vector<std::uint32_t> tail(f.chain.begin() + static_cast<std::ptrdiff_t>(keep),
                                          f.chain.end());
    if (f.unnamed->reservations == volume_->reservations()) volume_->release(tail);
    f.chain.resize(keep);
  }
  f.entry.set_size(f.position);
  return kOk;
}

}  // namespace qx::dos::fat
