/*
 * Refuses each changing operation with kWriteProtected before looking at its arguments, so a path
 * that names nothing gets the same answer as one that exists. The two commit operations succeed
 * instead, so a caller that commits as a matter of course sees no error. No state is kept, and
 * calls may come in any order.
 */
#include "dos/read_only_drive.hpp"

namespace qx::dos {

Status ReadOnlyDrive::remove_found(const FindRecord&) { return kWriteProtected; }
Status ReadOnlyDrive::make_dir(const char*) { return kWriteProtected; }
Status ReadOnlyDrive::remove_dir(const char*) { return kWriteProtected; }
Status ReadOnlyDrive::rename(const char*, const char*) { return kWriteProtected; }
Status ReadOnlyDrive::remove_file(const char*) { return kWriteProtected; }
Status ReadOnlyDrive::replace_file(const char*, const char*) { return kWriteProtected; }

// Sets both outputs although it refuses, so that no value from an earlier call is left in them.
Status ReadOnlyDrive::copy_place(const CopyName&, const char*, std::string& place,
                                 bool& exists) {
  place.clear();
  exists = false;
  return kWriteProtected;
}

Status ReadOnlyDrive::place_copy(const char*, const CopyName&) { return kWriteProtected; }
Status ReadOnlyDrive::set_attributes(const char*, std::uint8_t) { return kWriteProtected; }
// `file` is left as the caller passed it; only the status tells that nothing was opened.
Status ReadOnlyDrive::create(const char*, std::uint8_t, std::unique_ptr<File>&) {
  return kWriteProtected;
}

Status ReadOnlyDrive::create_new(const char*, std::uint8_t, std::unique_ptr<File>&) {
  return kWriteProtected;
}

Status ReadOnlyDrive::create_unique(const char*, std::uint16_t, std::unique_ptr<File>&,
                                    std::string& path) {
  path.clear();
  return kWriteProtected;
}

Status ReadOnlyDrive::commit_dir(const char*) { return kOk; }

Status ReadOnlyFile::write(const void*, std::size_t, std::size_t& count) {
  count = 0;
  return kWriteProtected;
}

Status ReadOnlyFile::set_time(std::uint16_t, std::uint16_t) { return kWriteProtected; }
Status ReadOnlyFile::commit() { return kOk; }

}  // namespace qx::dos
