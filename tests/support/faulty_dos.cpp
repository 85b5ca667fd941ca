#include "support/faulty_dos.hpp"

#include <algorithm>

namespace qx::test {

dos::Status FaultyDos::open(const char* path, dos::ShareMode share, int& handle) {
  if (fail_open.strikes()) return fail_open.status;
  return HostDos::open(path, share, handle);
}

dos::Status FaultyDos::create(const char* path, std::uint8_t attr, int& handle) {
  if (fail_create.strikes()) return fail_create.status;
  return HostDos::create(path, attr, handle);
}

dos::Status FaultyDos::create_new(const char* path, std::uint8_t attr, int& handle) {
  if (fail_create.strikes()) return fail_create.status;
  return HostDos::create_new(path, attr, handle);
}

dos::Status FaultyDos::open_listed(const char* path, dos::ShareMode share,
                                   const dos::ListedFile& listed, int& handle) {
  if (fail_open.strikes()) return fail_open.status;
  return HostDos::open_listed(path, share, listed, handle);
}

dos::Status FaultyDos::create_unique(const char* dir, std::uint16_t permissions, int& handle,
                                     std::string& path) {
  if (fail_create.strikes()) return fail_create.status;
  return HostDos::create_unique(dir, permissions, handle, path);
}

dos::Status FaultyDos::read(int handle, void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (fail_read.strikes()) return fail_read.status;
  if (!readable_bytes) return HostDos::read(handle, buffer, size, count);
  if (*readable_bytes == 0) {
    if (bad_read_claims_count) count = size;
    return bad_read_status;
  }
  const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(size, *readable_bytes));
  const dos::Status status = HostDos::read(handle, buffer, part, count);
  *readable_bytes -= count;
  return status;
}

dos::Status FaultyDos::write(int handle, const void* data, std::size_t size, std::size_t& count) {
  count = 0;
  if (on_write) on_write();
  if (fail_write.strikes()) return fail_write.status;
  if (!disk_room) return HostDos::write(handle, data, size, count);
  const auto fits = static_cast<std::size_t>(std::min<std::uint64_t>(size, *disk_room));
  const dos::Status status = HostDos::write(handle, data, fits, count);
  *disk_room -= count;
  return status;
}

dos::Status FaultyDos::commit(int handle) {
  if (fail_commit.strikes()) return fail_commit.status;
  return HostDos::commit(handle);
}

dos::Status FaultyDos::commit_dir(const char* path) {
  if (fail_commit.strikes()) return fail_commit.status;
  return HostDos::commit_dir(path);
}

dos::Status FaultyDos::rename(const char* from, const char* to) {
  if (fail_rename.strikes()) return fail_rename.status;
  return HostDos::rename(from, to);
}

dos::Status FaultyDos::replace_file(const char* from, const char* to) {
  if (fail_rename.strikes()) return fail_rename.status;
  return HostDos::replace_file(from, to);
}

dos::Status FaultyDos::place_copy(const char* from, const char* original) {
  if (fail_rename.strikes()) return fail_rename.status;
  return HostDos::place_copy(from, original);
}

dos::Status FaultyDos::remove_file(const char* path) {
  if (fail_remove.strikes()) return fail_remove.status;
  return HostDos::remove_file(path);
}

dos::Status FaultyDos::disk_free(const char* path, dos::DiskFree& out) {
  if (fail_disk_free.strikes()) return fail_disk_free.status;
  return HostDos::disk_free(path, out);
}

dos::Status FaultyDos::set_attributes(const char* path, std::uint8_t attr) {
  if ((attr & unsupported_attributes) != 0) return dos::kAccessDenied;
  return HostDos::set_attributes(path, attr);
}

dos::Status FaultyDos::copy_data(int from, int to, std::uint64_t size, std::uint64_t& count) {
  if (!kernel_copy) return Dos::copy_data(from, to, size, count);  // through read and write
  if (!disk_room || size <= *disk_room) return HostDos::copy_data(from, to, size, count);
  const dos::Status status = HostDos::copy_data(from, to, *disk_room, count);
  *disk_room -= std::min(count, *disk_room);
  return status.ok() ? dos::Status(dos::kDiskFull) : status;
}

dos::Status FaultyDos::find_first(const char* pattern, std::uint8_t attr_mask,
                                  dos::FindRecord& record) {
  const dos::Status status = HostDos::find_first(pattern, attr_mask, record);
  if (status.ok() && on_found) on_found(record);
  return status;
}

dos::Status FaultyDos::find_next(dos::FindRecord& record) {
  const dos::Status status = HostDos::find_next(record);
  if (status.ok() && on_found) on_found(record);
  return status;
}

}  // namespace qx::test
