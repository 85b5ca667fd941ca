#include "dos/read_only_drive.hpp"

namespace qx::dos {

Status ReadOnlyDrive::remove_found(const FindRecord&) { return kWriteProtected; }
Status ReadOnlyDrive::make_dir(const char*) { return kWriteProtected; }
Status ReadOnlyDrive::remove_dir(const char*) { return kWriteProtected; }
Status ReadOnlyDrive::rename(const char*, const char*) { return kWriteProtected; }
Status ReadOnlyDrive::remove_file(const char*) { return kWriteProtected; }
Status ReadOnlyDrive::replace_file(const char*, const char*) { return kWriteProtected; }

Status ReadOnlyDrive::copy_place(const CopyName&, const char*, std::string& place,
                                 bool& exists) {
  place.clear();
  exists = false;
  return kWriteProtected;
}

Status ReadOnlyDrive::place_copy(const char*, const CopyName&) { return kWriteProtected; }
Status ReadOnlyDrive::set_attributes(const char*, std::uint8_t) { return kWriteProtected; }
Status ReadOnlyDrive::create(const char*, std::uint8_t, int&) { return kWriteProtected; }
Status ReadOnlyDrive::create_new(const char*, std::uint8_t, int&) { return kWriteProtected; }

Status ReadOnlyDrive::create_unique(const char*, std::uint16_t, int&, std::string& path) {
  path.clear();
  return kWriteProtected;
}

Status ReadOnlyDrive::write(int, const void*, std::size_t, std::size_t& count) {
  count = 0;
  return kWriteProtected;
}

Status ReadOnlyDrive::set_file_time(int, std::uint16_t, std::uint16_t) {
  return kWriteProtected;
}

Status ReadOnlyDrive::commit(int handle) { return owns_handle(handle) ? kOk : kInvalidHandle; }
Status ReadOnlyDrive::commit_dir(const char*) { return kOk; }

}  // namespace qx::dos
