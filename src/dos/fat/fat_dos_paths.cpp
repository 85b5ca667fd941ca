// Resolution of DOS paths in the volume, the drive's current directory, free space and the
// same-file test.
#include <utility>

#include "dos/dos_name.hpp"
#include "dos/dos_path.hpp"
#include "dos/fat/fat_dos.hpp"
#include "dos/fat/open_file.hpp"

namespace qx::dos::fat {

// Returns null for a missing file or clock, a drive outside 0 to 25, or an image that does not
// mount. The volume is mounted on the file before ownership of it moves; the move passes only the
// pointer, so the ImageFile object stays at its address.
std::unique_ptr<FatDos> FatDos::mount(int drive, std::unique_ptr<ImageFile> file,
                                      std::unique_ptr<Clock> clock, Status write_error,
                                      cp932::Converter& converter, int partition) {
  if (!file || !clock || drive < 0 || drive >= 26) return nullptr;
  std::unique_ptr<Volume> volume = Volume::mount(*file, write_error, partition);
  if (!volume) return nullptr;
  return std::unique_ptr<FatDos>(new FatDos(drive, std::move(file), std::move(volume),
                                            std::move(clock), converter));
}

FatDos::FatDos(int drive, std::unique_ptr<ImageFile> file, std::unique_ptr<Volume> volume,
               std::unique_ptr<Clock> clock, cp932::Converter& converter)
    : drive_(drive),
      file_(std::move(file)),
      volume_(std::move(volume)),
      clock_(std::move(clock)),
      converter_(converter) {}

FatDos::~FatDos() = default;

// Turns the text into absolute components without touching the disk. A path without a drive
// belongs to this one, and a relative path starts at cwd_. On failure parts and given are left as
// they were.
Status FatDos::parse(const char* path, std::vector<std::string>& parts, std::string& given,
                  LastName last) {
  DosPath parsed;
  if (path == nullptr || !parse_dos_path(path, parsed)) return kPathNotFound;
  if (parsed.drive >= 0 && parsed.drive != drive_) return kInvalidDrive;
  ResolvedPath resolved;
  const Status status = resolve_dos_path(parsed, drive_, cwd_, last, resolved);
  if (!status.ok()) return status;
  parts = std::move(resolved.parts);
  given = std::move(resolved.given);
  return kOk;
}

// With Want::parent the last name is parsed as one to be made, and a missing last component is
// then no error.
Status FatDos::locate(const char* path, Want want, Node& out) {
  std::vector<std::string> parts;
  const Status error = parse(path, parts, out.given,
                          want == Want::parent ? LastName::to_make : LastName::as_written);
  return error != kOk ? error : locate_parts(std::move(parts), want, out);
}

std::uint32_t FatDos::cluster_of(const DirEntry& e) const {
  return e.cluster(volume_->layout().bits);
}

std::uint32_t FatDos::dir_cluster(const Node& node) const {
  if (node.is_root()) return volume_->root();
  std::uint32_t c = cluster_of(node.entry);
  return c == 0 ? volume_->root() : c;  // ".." of a first-level directory names the root as 0
}

// Fills only entry, index and offset, and leaves out untouched when nothing matches. The dot
// entries are skipped, as parsing has already resolved them away.
bool FatDos::find_in(std::uint32_t dir, std::string_view name, Node& out) {
  Directory d;
  volume_->read_directory(dir, d);
  for (std::size_t i = 0; i < d.count(); ++i) {
    DirEntry e = d.entry(i);
    if (e.is_end()) break;
    if (!e.is_file_or_dir() || e.raw[0] == '.' || e.name() != name) continue;
    out.entry = e;
    out.index = i;
    out.offset = d.offset_of(i);
    return true;
  }
  return false;
}

// Walks from the root one component at a time. When only the last one is missing and the parent is
// wanted, the result is kOk with exists false; entry, index and offset may then still describe the
// directory above, so callers must test exists before using them.
Status FatDos::locate_parts(std::vector<std::string> parts, Want want, Node& out) {
  bool reread = volume_->refresh();
  (void)reread;  // a path is looked up in the image as it is now
  out.parts = std::move(parts);
  out.exists = false;
  out.parent = volume_->root();
  out.entry = DirEntry{};
  if (out.parts.empty()) {
    out.exists = true;
    return kOk;
  }
  std::uint32_t dir = volume_->root();
  for (std::size_t i = 0; i < out.parts.size(); ++i) {
    bool last = i + 1 == out.parts.size();
    // Set before the lookup, so that a missing last name still leaves the directory in which it
    // can be made.
    out.parent = dir;
    if (!find_in(dir, out.parts[i], out)) {
      if (!last) return kPathNotFound;
      return want == Want::parent ? kOk : kFileNotFound;
    }
    if (!last && !out.entry.is_dir()) return kPathNotFound;
    dir = dir_cluster(out);
  }
  out.exists = true;
  return kOk;
}

bool FatDos::usable(int drive) { return drive == drive_; }

Status FatDos::enter(int drive) { return drive == drive_ ? kOk : kInvalidDrive; }

Status FatDos::get_current_dir(int drive, bool /*entered*/, std::string& out) {
  if (drive != drive_) return kInvalidDrive;
  Node node;
  // The current directory may have gone from the image since it was set. The drive then falls back
  // to its root, and cwd_ stays changed.
  if (locate_parts(cwd_, Want::existing, node) != kOk || !node.is_dir()) cwd_.clear();
  out = dos_path_text(drive_, cwd_);
  return kOk;
}

Status FatDos::change_dir(const char* path, bool /*entered*/) {
  Node node;
  Status error = locate(path, Want::existing, node);
  if (error != kOk) return path_error(error);
  if (!node.is_dir()) return kPathNotFound;
  std::string text = dos_path_text(drive_, node.parts);
  // One character is added for every directory but the root, as in make_dir.
  if (text.size() + (node.is_root() ? 0 : 1) > kMaxDirPath) return kPathNotFound;
  // The names are kept, not the cluster, so each later use looks the directory up again.
  cwd_ = node.parts;
  return kOk;
}

// The path only has to exist; the figures are those of the whole volume.
Status FatDos::disk_free(const char* path, DiskFree& out) {
  Node node;
  Status error = locate(path, Want::existing, node);
  if (error != kOk) return path_error(error);
  const FatLayout& l = volume_->layout();
  out.bytes_per_sector = l.sector_size;
  out.sectors_per_cluster = l.sectors_per_cluster;
  out.free_clusters = volume_->free_count();
  out.total_clusters = l.cluster_count;
  return kOk;
}

// Both paths must exist. The offset of an entry is unique in the volume, so two spellings of one
// file meet at the same offset.
Status FatDos::same_file(const char* a, const char* b, bool& same) {
  Node na;
  Node nb;
  Status error = locate(a, Want::existing, na);
  if (error == kOk) error = locate(b, Want::existing, nb);
  if (error != kOk) return error;
  // A directory is its clusters; a file its entry (an empty file has no cluster).
  same = na.is_dir() == nb.is_dir() &&
         (na.is_dir() ? dir_cluster(na) == dir_cluster(nb) : na.offset == nb.offset);
  return kOk;
}

}  // namespace qx::dos::fat
