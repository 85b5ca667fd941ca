// The drive table: routing and the rules that no file system changes.
#include "dos/dos.hpp"

#include <algorithm>

#include "dos/dos_path.hpp"

namespace qx::dos {

// Sends each call to the drive or open file it belongs to and wraps what comes back. Calls that
// take paths, apart from create_private(), go through route(), which fills a Routed with the
// letter, the Drive and a path that names its letter. Drives that open files hand back a File,
// which keep() puts in files_ under a handle; later calls on that handle go straight to the File.
// Searches are wrapped in a Search so that the next step reaches the same drive. current_ decides
// what a path without a letter means.
struct Dos::Routed {
  std::string path;  // with its drive letter
  int letter = 0;
  Drive* drive = nullptr;
};

// A search of the table: the drive it runs on and that drive's own state.
struct Dos::Search final : SearchState {
  // Compared with `this` before a record is continued. A record started by another Dos, or before
  // a move, therefore counts as having no search.
  const Dos* owner = nullptr;
  Drive* drive = nullptr;
  // Stands in record.search while the drive works on the record, so a drive sees its own state and
  // not this wrapper.
  std::shared_ptr<SearchState> inner;
};

Dos::Dos() = default;
Dos::~Dos() = default;

// drives_ holds plain pointers into owned_. Moving the unique_ptrs leaves the drives where they
// are, so the copied table stays valid.
Dos::Dos(Dos&& other) noexcept
    : converter_(std::move(other.converter_)),
      owned_(std::move(other.owned_)),
      drives_(other.drives_),
      process_(std::move(other.process_)),
      files_(std::move(other.files_)),
      setup_(std::move(other.setup_)),
      current_(other.current_),
      started_off_drives_(other.started_off_drives_) {
  // The source no longer owns the drives. With its table empty, its routes end in kInvalidDrive.
  other.drives_ = {};
  // The services were bound to the old object's address and must be told the new one.
  if (process_) process_->bind(*this);
}

Dos& Dos::operator=(Dos&& other) noexcept {
  // Without this test, a self-assignment would destroy its own drives and files in the clears
  // below.
  if (this == &other) return *this;
  process_.reset();  // the services go first, as in the destructor
  // Open files go before the drives that made them.
  files_.clear();
  owned_.clear();
  converter_ = std::move(other.converter_);
  owned_ = std::move(other.owned_);
  // From owned_.clear() until this copy the table points at destroyed drives, so nothing may route
  // in between.
  drives_ = other.drives_;
  other.drives_ = {};
  process_ = std::move(other.process_);
  files_ = std::move(other.files_);
  setup_ = std::move(other.setup_);
  current_ = other.current_;
  started_off_drives_ = other.started_off_drives_;
  if (process_) process_->bind(*this);
  return *this;
}

// Letters are numbers, 0 for A:. One drive may serve several: {2, 3, 26} gives it C: and D: and
// skips 26. A letter already taken passes to the new drive, while the earlier drive stays owned.
void Dos::add_drive(std::unique_ptr<Drive> drive, const std::vector<int>& letters) {
  if (!drive) return;
  for (int letter : letters) {
    if (letter >= 0 && letter < 26) drives_[static_cast<std::size_t>(letter)] = drive.get();
  }
  // Last, because drive.get() above would give null after the move.
  owned_.push_back(std::move(drive));
}

void Dos::wrap_drives(
    const std::function<std::unique_ptr<Drive>(std::unique_ptr<Drive>)>& wrap) {
  for (auto& owned : owned_) {
    // Taken before the move empties `owned`. The old address is only compared below, never
    // followed, as `wrap` may have done anything with the drive.
    Drive* before = owned.get();
    owned = wrap(std::move(owned));
    // Every letter of the drive must follow the replacement. If `wrap` returns null, those letters
    // become invalid drives.
    for (Drive*& d : drives_) {
      if (d == before) d = owned.get();
    }
  }
}

void Dos::set_process(std::unique_ptr<ProcessServices> process) {
  process_ = std::move(process);
  if (process_) process_->bind(*this);
}

// `wrap` receives null when no services are set. Its result is bound again through set_process(),
// since the outer object is the one now called.
void Dos::wrap_process(
    const std::function<std::unique_ptr<ProcessServices>(std::unique_ptr<ProcessServices>)>&
        wrap) {
  set_process(wrap(std::move(process_)));
}

void Dos::keep_converter(std::unique_ptr<cp932::Converter> conv) { converter_ = std::move(conv); }

void Dos::set_setup(DriveSetup setup) { setup_ = std::move(setup); }

// The callback is optional; without it the answer is a default DriveTrouble.
DriveTrouble Dos::drive_trouble(int drive) {
  return setup_.trouble ? setup_.trouble(*this, drive) : DriveTrouble{};
}

// Writes `drive` only on success; a path without a letter gives the current drive.
Status Dos::drive_of(const char* path, int& drive) const {
  Routed r;
  const Status status = route(path, r);
  if (status.ok()) drive = r.letter;
  return status;
}

// Unlike set_current_drive(), this neither checks the drive nor enters it. With on_a_drive false,
// get_current_dir(0) fails until a drive is set or a change_dir() on the current drive succeeds.
void Dos::start_on(int drive, bool on_a_drive) {
  current_ = drive;
  started_off_drives_ = !on_a_drive;
}

// A number out of range and a letter without a drive both give null, so callers need one test.
Drive* Dos::drive_at(int drive) const {
  return drive >= 0 && drive < 26 ? drives_[static_cast<std::size_t>(drive)] : nullptr;
}

// A null or unparsable path is kPathNotFound, a letter without a drive kInvalidDrive.
// started_off_drives_ is not consulted here: a path without a letter still goes to current_.
Status Dos::route(const char* path, Routed& out) const {
  if (path == nullptr) return kPathNotFound;
  DosPath parsed;
  if (!parse_dos_path(path, parsed)) return kPathNotFound;
  out.letter = parsed.drive < 0 ? current_ : parsed.drive;
  out.drive = drive_at(out.letter);
  if (out.drive == nullptr) return kInvalidDrive;
  if (parsed.drive < 0) {
    // With current_ at 2, "SUB\A.TXT" becomes "C:SUB\A.TXT". It stays relative, so the drive still
    // applies its own current directory.
    out.path = std::string{static_cast<char>('A' + out.letter), ':'} + path;
  } else {
    out.path = path;
  }
  return kOk;
}

// Callers pass the drive's call as the `status` argument. It has finished before this body runs,
// so `record`, a reference, already holds the drive's result. On failure the search is dropped and
// a later find_next() ends at once.
Status Dos::wrap(Drive& drive, Status status, FindRecord& record) {
  if (!status.ok()) {
    record.search.reset();
    return status;
  }
  auto s = std::make_shared<Search>();
  s->owner = this;
  s->drive = &drive;
  s->inner = std::move(record.search);
  record.search = std::move(s);
  return status;
}

Status Dos::set_current_drive(int drive) {
  Drive* d = drive_at(drive);
  if (d == nullptr) return kInvalidDrive;
  // The drive must accept first; a refusal leaves the current drive and the flag as they were.
  const Status status = d->enter(drive);
  if (!status.ok()) return status;
  current_ = drive;
  started_off_drives_ = false;
  return kOk;
}

Status Dos::get_current_dir(char drive_letter, std::string& out) {
  int drive = current_;
  // Only the question without a letter fails here. Naming the letter still gets that drive's
  // directory.
  if (drive_letter == 0 && started_off_drives_) return kInvalidDrive;
  if (drive_letter != 0) {
    // 'c' becomes 'C' and then drive 2.
    const char letter = drive_letter >= 'a' && drive_letter <= 'z'
                            ? static_cast<char>(drive_letter - 'a' + 'A')
                            : drive_letter;
    if (letter < 'A' || letter > 'Z') return kInvalidDrive;
    drive = letter - 'A';
  }
  Drive* d = drive_at(drive);
  if (d == nullptr) return kInvalidDrive;
  return d->get_current_dir(drive, drive == current_, out);
}

std::string Dos::source_name(const char* path) {
  Routed r;
  return route(path, r).ok() ? r.drive->source_name() : std::string();
}

// Changes the directory of the drive named, not the current drive: with C: current, "D:\WORK"
// moves D: and leaves current_ at 2.
Status Dos::change_dir(const char* path) {
  Routed r;
  Status status = route(path, r);
  if (!status.ok()) return status;
  status = r.drive->change_dir(r.path.c_str(), r.letter == current_);
  if (status.ok() && r.letter == current_) started_off_drives_ = false;
  return status;
}

Status Dos::disk_free(const char* path, DiskFree& out) {
  Routed r;
  const Status status = route(path, r);
  return status.ok() ? r.drive->disk_free(r.path.c_str(), out) : status;
}

Status Dos::same_file(const char* a, const char* b, bool& same) {
  Routed ra;
  Routed rb;
  Status status = route(a, ra);
  if (status.ok()) status = route(b, rb);
  if (!status.ok()) return status;
  // Drives are compared, not letters, because two letters may share one drive.
  if (ra.drive == rb.drive) return ra.drive->same_file(ra.path.c_str(), rb.path.c_str(), same);
  // Two file systems: two files, when both are there.
  std::uint8_t attr = 0;
  same = false;
  // Both attribute reads serve only to report a missing file as an error instead of as "not the
  // same".
  status = ra.drive->get_attributes(ra.path.c_str(), attr);
  return status.ok() ? rb.drive->get_attributes(rb.path.c_str(), attr) : status;
}

Status Dos::hold_dir(const char* path, std::shared_ptr<DirHandle>& held) {
  Routed r;
  const Status status = route(path, r);
  if (!status.ok()) {
    // The caller must not go on holding an earlier directory after a failure.
    held.reset();
    return status;
  }
  return r.drive->hold_dir(r.path.c_str(), held);
}

Status Dos::find_first(const char* pattern, std::uint8_t attr_mask, FindRecord& record) {
  // Cleared before routing, so that a failed call leaves no old search to continue.
  record.search.reset();
  Routed r;
  const Status status = route(pattern, r);
  if (!status.ok()) return status;
  return wrap(*r.drive, r.drive->find_first(r.path.c_str(), attr_mask, record), record);
}

Status Dos::find_next(FindRecord& record) {
  // The cast is unchecked: record.search must be empty or come from wrap(). Copies of a record
  // share one Search, so a step on one also changes the state the others use.
  auto s = std::static_pointer_cast<Search>(record.search);
  if (!s || s->owner != this) return kNoMoreFiles;
  record.search = s->inner;
  const Status status = s->drive->find_next(record);
  if (!status.ok()) {
    record.search.reset();
    return status;
  }
  // The drive may have replaced its state during the step, so it is taken back from the record
  // before the wrapper returns there.
  s->inner = std::move(record.search);
  record.search = std::move(s);
  return kOk;
}

Status Dos::remove_found(const FindRecord& record) {
  auto s = std::static_pointer_cast<Search>(record.search);
  if (!s || s->owner != this) return kAccessDenied;
  // The drive gets a copy with its own state; the caller's record keeps the wrapper and can
  // continue.
  FindRecord own = record;
  own.search = s->inner;
  return s->drive->remove_found(own);
}

Status Dos::find_first_below(const FindRecord& parent, const char* pattern,
                                std::uint8_t attr_mask, FindRecord& record) {
  auto p = std::static_pointer_cast<Search>(parent.search);
  if (!p || p->owner != this) return kAccessDenied;
  Routed r;
  const Status status = route(pattern, r);
  if (!status.ok()) return status;
  if (r.drive != p->drive) return kAccessDenied;  // below a directory of another drive?
  // Copied before record.search is reset, so `parent` and `record` may be the same object.
  FindRecord own = parent;
  own.search = p->inner;
  record.search.reset();
  return wrap(*r.drive, r.drive->find_first_below(own, r.path.c_str(), attr_mask, record), record);
}

Status Dos::make_dir(const char* path) {
  Routed r;
  const Status status = route(path, r);
  return status.ok() ? r.drive->make_dir(r.path.c_str()) : status;
}

Status Dos::remove_dir(const char* path) {
  Routed r;
  const Status status = route(path, r);
  return status.ok() ? r.drive->remove_dir(r.path.c_str()) : status;
}

// The source is checked first, so a missing source is reported before anything wrong with the
// target. `attr` returns the source's attributes, and any bit in `refused` denies the call.
Status Dos::route_pair(const char* from, const char* to, std::uint8_t refused, Routed& src,
                          Routed& dst, std::uint8_t& attr) const {
  Status status = route(from, src);
  if (!status.ok()) return status;
  status = src.drive->get_attributes(src.path.c_str(), attr);
  if (!status.ok()) return status;
  if ((attr & refused) != 0) return kAccessDenied;
  status = route(to, dst);
  // Letters count here, not drives: C: to D: is kNotSameDevice even when one drive serves both. A
  // target letter without a drive gives the same error.
  if (status == kInvalidDrive || (status.ok() && dst.letter != src.letter)) return kNotSameDevice;
  return status;
}

Status Dos::rename(const char* from, const char* to) {
  Routed src;
  Routed dst;
  std::uint8_t attr = 0;
  // Nothing is refused by kind, so directories can be renamed too. Renaming to the same name fails
  // below, as that name is taken.
  const Status status = route_pair(from, to, 0, src, dst, attr);
  if (!status.ok()) return status;
  // A name that is taken, by anything, is never renamed over.
  if (dst.drive->get_attributes(dst.path.c_str(), attr).ok()) return kAccessDenied;
  return src.drive->rename(src.path.c_str(), dst.path.c_str());
}

Status Dos::remove_file(const char* path) {
  Routed r;
  const Status status = route(path, r);
  return status.ok() ? r.drive->remove_file(r.path.c_str()) : status;
}

Status Dos::replace_file(const char* from, const char* to) {
  Routed src;
  Routed dst;
  std::uint8_t attr = 0;
  // Only a file replaces a file.
  const Status status = route_pair(from, to, kDirectory | kVolumeLabel, src, dst, attr);
  if (!status.ok()) return status;
  // A directory is no file's place.
  if (dst.drive->get_attributes(dst.path.c_str(), attr).ok() && (attr & kDirectory) != 0) {
    return kAccessDenied;
  }
  // An existing file at the target is allowed, unlike in rename().
  return src.drive->replace_file(src.path.c_str(), dst.path.c_str());
}

// The original's drive supplies the name and the directory's drive turns it into a place, so the
// two may be different drives.
Status Dos::copy_place(const char* original, const char* dir, std::string& place, bool& exists) {
  exists = false;
  Routed src;
  Routed at;
  Status status = route(original, src);
  if (!status.ok()) return status;
  status = route(dir, at);
  if (!status.ok()) return status;
  CopyName name;
  status = src.drive->copy_name(src.path.c_str(), name);
  if (!status.ok()) return status;
  return at.drive->copy_place(name, at.path.c_str(), place, exists);
}

// The copy's own drive does the placing; `original` is used only to obtain the name.
Status Dos::place_copy(const char* from, const char* original) {
  Routed copy;
  Routed src;
  Status status = route(from, copy);
  if (!status.ok()) return status;
  status = route(original, src);
  if (!status.ok()) return status;
  CopyName name;
  status = src.drive->copy_name(src.path.c_str(), name);
  if (!status.ok()) return status;
  return copy.drive->place_copy(copy.path.c_str(), name);
}

Status Dos::get_attributes(const char* path, std::uint8_t& attr) {
  Routed r;
  const Status status = route(path, r);
  return status.ok() ? r.drive->get_attributes(r.path.c_str(), attr) : status;
}

Status Dos::set_attributes(const char* path, std::uint8_t attr) {
  Routed r;
  const Status status = route(path, r);
  return status.ok() ? r.drive->set_attributes(r.path.c_str(), attr) : status;
}

// `file` is a reference filled by the call passed as `status`. On failure no handle is assigned.
Status Dos::keep(Status status, std::unique_ptr<File>& file, int& handle) {
  return status.ok() ? files_.add(std::move(file), handle) : status;
}

// The path goes to the process services as given, without routing, so they must have been set.
Status Dos::create_private(const char* path, int& handle) {
  std::unique_ptr<File> file;
  return keep(process_->create_private(path, file), file, handle);
}

Status Dos::open(const char* path, ShareMode share, int& handle) {
  Routed r;
  std::unique_ptr<File> file;
  const Status status = route(path, r);
  return status.ok() ? keep(r.drive->open(r.path.c_str(), share, file), file, handle) : status;
}

Status Dos::open_listed(const char* path, ShareMode share, const ListedFile& listed,
                        int& handle) {
  Routed r;
  std::unique_ptr<File> file;
  const Status status = route(path, r);
  return status.ok()
             ? keep(r.drive->open_listed(r.path.c_str(), share, listed, file), file, handle)
             : status;
}

Status Dos::create(const char* path, std::uint8_t attr, int& handle) {
  Routed r;
  std::unique_ptr<File> file;
  const Status status = route(path, r);
  return status.ok() ? keep(r.drive->create(r.path.c_str(), attr, file), file, handle) : status;
}

Status Dos::create_new(const char* path, std::uint8_t attr, int& handle) {
  Routed r;
  std::unique_ptr<File> file;
  const Status status = route(path, r);
  return status.ok() ? keep(r.drive->create_new(r.path.c_str(), attr, file), file, handle)
                     : status;
}

Status Dos::create_unique(const char* dir, std::uint16_t permissions, int& handle,
                          std::string& path) {
  Routed r;
  std::unique_ptr<File> file;
  const Status status = route(dir, r);
  return status.ok()
             ? keep(r.drive->create_unique(r.path.c_str(), permissions, file, path), file, handle)
             : status;
}

Status Dos::read(int handle, void* buffer, std::size_t size, std::size_t& count) {
  // Zeroed first, so a bad handle also reports no bytes.
  count = 0;
  File* f = files_.at(handle);
  return f != nullptr ? f->read(buffer, size, count) : Status(kInvalidHandle);
}

Status Dos::write(int handle, const void* data, std::size_t size, std::size_t& count) {
  count = 0;
  File* f = files_.at(handle);
  return f != nullptr ? f->write(data, size, count) : Status(kInvalidHandle);
}

Status Dos::seek(int handle, std::int64_t offset, SeekOrigin origin, std::uint32_t& position) {
  File* f = files_.at(handle);
  return f != nullptr ? f->seek(offset, origin, position) : Status(kInvalidHandle);
}

Status Dos::close(int handle) { return files_.close(handle); }

Status Dos::commit(int handle) {
  File* f = files_.at(handle);
  return f != nullptr ? f->commit() : Status(kInvalidHandle);
}

Status Dos::commit_dir(const char* path) {
  Routed r;
  const Status status = route(path, r);
  return status.ok() ? r.drive->commit_dir(r.path.c_str()) : status;
}

Status Dos::copy_data(int from, int to, std::uint64_t size, std::uint64_t& count) {
  count = 0;
  File* a = files_.at(from);
  File* b = files_.at(to);
  // Both handles are checked before any data moves. The source File then does the copying,
  // whichever drives the two belong to.
  if (a == nullptr || b == nullptr) return kInvalidHandle;
  return a->copy_to(*b, size, count);
}

// On a bad handle `length` is left unchanged, as are the results of the permission and time
// queries below.
Status Dos::file_length(int handle, std::uint32_t& length) {
  File* f = files_.at(handle);
  return f != nullptr ? f->length(length) : Status(kInvalidHandle);
}

Status Dos::get_permissions(int handle, std::uint16_t& bits) {
  File* f = files_.at(handle);
  return f != nullptr ? f->get_permissions(bits) : Status(kInvalidHandle);
}

Status Dos::get_file_time(int handle, std::uint16_t& date, std::uint16_t& time) {
  File* f = files_.at(handle);
  return f != nullptr ? f->get_time(date, time) : Status(kInvalidHandle);
}

Status Dos::set_file_time(int handle, std::uint16_t date, std::uint16_t time) {
  File* f = files_.at(handle);
  return f != nullptr ? f->set_time(date, time) : Status(kInvalidHandle);
}

}  // namespace qx::dos
