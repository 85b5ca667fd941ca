/*
 * Puts a layer between the program and the real DOS services that can fail, shorten or observe
 * calls. The table's drives and process services are wrapped once at construction, and the files
 * they open are wrapped in turn, so faults reach reads and writes as well. All wrappers refer to
 * one Faults object: its counters and byte budgets run across drives and files, and a test can
 * change them between calls. A call that is to fail returns its status before the real service is
 * touched.
 */
#include "support/faulty_dos.hpp"

#include <algorithm>

namespace qx::test {

namespace {

// A file opened by the real drive comes with the faults.
dos::Status wrap(dos::Status status, std::unique_ptr<dos::File>& file, Faults& faults) {
  // Only a successful open leaves a file to wrap; after a failure the caller gets the real status
  // and file as they are.
  if (status.ok()) file = std::make_unique<FaultyFile>(std::move(file), faults);
  return status;
}

}  // namespace

dos::Status FaultyDrive::open(const char* path, dos::ShareMode share, std::unique_ptr<dos::File>& file) {
  // Shares its counter with open_listed: with at = 3, two calls of either kind pass, and the third
  // and later ones fail. Calls are counted only while at is above 0.
  if (faults_.fail_open.strikes()) return faults_.fail_open.status;
  return wrap(real_->open(path, share, file), file, faults_);
}

dos::Status FaultyDrive::create(const char* path, std::uint8_t attr, std::unique_ptr<dos::File>& file) {
  if (faults_.fail_create.strikes()) return faults_.fail_create.status;
  return wrap(real_->create(path, attr, file), file, faults_);
}

dos::Status FaultyDrive::create_new(const char* path, std::uint8_t attr, std::unique_ptr<dos::File>& file) {
  if (faults_.fail_create.strikes()) return faults_.fail_create.status;
  return wrap(real_->create_new(path, attr, file), file, faults_);
}

dos::Status FaultyDrive::open_listed(const char* path, dos::ShareMode share,
                                   const dos::ListedFile& listed, std::unique_ptr<dos::File>& file) {
  if (faults_.fail_open.strikes()) return faults_.fail_open.status;
  return wrap(real_->open_listed(path, share, listed, file), file, faults_);
}

// No create fault applies here, but the file it gives still carries the read, write and commit
// faults.
dos::Status FaultyProcess::create_private(const char* path, std::unique_ptr<dos::File>& file) {
  return wrap(real_->create_private(path, file), file, faults_);
}

dos::Status FaultyDrive::create_unique(const char* dir, std::uint16_t permissions, std::unique_ptr<dos::File>& file,
                                     std::string& path) {
  if (faults_.fail_create.strikes()) return faults_.fail_create.status;
  return wrap(real_->create_unique(dir, permissions, file, path), file, faults_);
}

dos::Status FaultyFile::read(void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (faults_.fail_read.strikes()) return faults_.fail_read.status;
  if (!faults_.readable_bytes) return real_->read(buffer, size, count);
  // The budget is used up, so the bad place is reached. With bad_read_claims_count the count is
  // the full size although the buffer was not filled, which shows whether a caller trusts the
  // count of a failed read.
  if (*faults_.readable_bytes == 0) {
    if (faults_.bad_read_claims_count) count = size;
    return faults_.bad_read_status;
  }
  // Cuts the request at the bad place. With 10 readable bytes and reads of 8, the first gives 8,
  // the second gives 2 with the real read's status, and the third fails.
  const auto part =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, *faults_.readable_bytes));
  const dos::Status status = real_->read(buffer, part, count);
  *faults_.readable_bytes -= count;
  return status;
}

dos::Status FaultyFile::write(const void* data, std::size_t size, std::size_t& count) {
  count = 0;
  // Runs before the fault check, so a write that is about to fail calls it too.
  if (faults_.on_write) faults_.on_write();
  if (faults_.fail_write.strikes()) return faults_.fail_write.status;
  if (!faults_.disk_room) return real_->write(data, size, count);
  // A full disk shows as a short count, not as an error: with room for 5 bytes, a write of 8
  // passes on 5 and returns the real status. Callers must compare count with size.
  const auto fits = static_cast<std::size_t>(std::min<std::uint64_t>(size, *faults_.disk_room));
  const dos::Status status = real_->write(data, fits, count);
  *faults_.disk_room -= count;
  return status;
}

dos::Status FaultyFile::commit() {
  if (faults_.fail_commit.strikes()) return faults_.fail_commit.status;
  return real_->commit();
}

dos::Status FaultyDrive::commit_dir(const char* path) {
  if (faults_.fail_commit.strikes()) return faults_.fail_commit.status;
  return real_->commit_dir(path);
}

dos::Status FaultyDrive::rename(const char* from, const char* to) {
  if (faults_.fail_rename.strikes()) return faults_.fail_rename.status;
  return real_->rename(from, to);
}

dos::Status FaultyDrive::replace_file(const char* from, const char* to) {
  if (faults_.fail_rename.strikes()) return faults_.fail_rename.status;
  return real_->replace_file(from, to);
}

dos::Status FaultyDrive::place_copy(const char* from, const dos::CopyName& original) {
  if (faults_.fail_rename.strikes()) return faults_.fail_rename.status;
  return real_->place_copy(from, original);
}

dos::Status FaultyDrive::remove_file(const char* path) {
  if (faults_.fail_remove.strikes()) return faults_.fail_remove.status;
  return real_->remove_file(path);
}

dos::Status FaultyDrive::disk_free(const char* path, dos::DiskFree& out) {
  if (faults_.fail_disk_free.strikes()) return faults_.fail_disk_free.status;
  const dos::Status status = real_->disk_free(path, out);
  // The hook gets the record by reference after the real call has filled it, so what it changes is
  // what the program sees.
  if (status.ok() && faults_.on_disk_free) faults_.on_disk_free(out);
  return status;
}

dos::Status FaultyDrive::set_attributes(const char* path, std::uint8_t attr) {
  // One unsupported bit refuses the whole request, and the real attributes stay as they were.
  if ((attr & faults_.unsupported_attributes) != 0) return dos::kAccessDenied;
  return real_->set_attributes(path, attr);
}

dos::Status FaultyFile::copy_to(dos::File& to, std::uint64_t size, std::uint64_t& count) {
  if (!faults_.kernel_copy) return File::copy_to(to, size, count);  // read and write
  auto* faulty = dynamic_cast<FaultyFile*>(&to);
  // Unwraps the target so that the real file copies straight to a real file; the target's write
  // faults and on_write are bypassed on this path.
  dos::File& target = faulty != nullptr ? *faulty->real_ : to;
  if (!faults_.disk_room || size <= *faults_.disk_room) {
    return real_->copy_to(target, size, count);
  }
  // With room for 100 bytes and a size of 250, 100 are copied, the room drops to 0 and the result
  // is kDiskFull, unlike a short write, which keeps its good status. An error from the real copy
  // takes precedence.
  const dos::Status status = real_->copy_to(target, *faults_.disk_room, count);
  *faults_.disk_room -= std::min(count, *faults_.disk_room);
  return status.ok() ? dos::Status(dos::kDiskFull) : status;
}

dos::Status FaultyDrive::find_first(const char* pattern, std::uint8_t attr_mask,
                                  dos::FindRecord& record) {
  const dos::Status status = real_->find_first(pattern, attr_mask, record);
  // Runs after the search has filled the record, so a change the hook makes to the tree comes
  // between this entry and the next find_next.
  if (status.ok() && faults_.on_found) faults_.on_found(record);
  return status;
}

dos::Status FaultyDrive::find_next(dos::FindRecord& record) {
  const dos::Status status = real_->find_next(record);
  if (status.ok() && faults_.on_found) faults_.on_found(record);
  return status;
}

FaultyDos::FaultyDos(dos::HostEnvironment env) : table(dos::host_dos(std::move(env))) {
  // The wrappers keep a reference to this object as their Faults, which is why it can be neither
  // copied nor moved and must outlive the files opened through it.
  table.wrap_drives([this](std::unique_ptr<dos::Drive> real) -> std::unique_ptr<dos::Drive> {
    return std::make_unique<FaultyDrive>(std::move(real), *this);
  });
  table.wrap_process([this](std::unique_ptr<dos::ProcessServices> real)
                         -> std::unique_ptr<dos::ProcessServices> {
    return std::make_unique<FaultyProcess>(std::move(real), *this);
  });
}

}  // namespace qx::test
