/*
 * Turns the archive's current member into a new file in a given directory, and tells directory
 * members from the rest. The data go straight into the new file's descriptor; the caller gets the
 * file only if unpacking ended whole or at the limit, otherwise a message is reported and null
 * returned.
 */
#include "unpack.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "messages.hpp"

namespace qxlha {
namespace {

void set_time(int fd, unsigned int timestamp) {
  if (timestamp == 0) return;  // not recorded
  // The first entry is the access time, left as it is; the second is the modification time, in
  // whole seconds.
  struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(timestamp), 0}};
  // The time is a courtesy: a file whose time cannot be set is still the member.
  (void)futimens(fd, times);
}

}  // namespace

bool is_directory_member(const LHAFileHeader& header, const StoredName& stored, NameText& text) {
  // Goes first, or a link whose name ends in a separator would pass as a directory below.
  if (Archive::is_link(header)) return false;
  return Archive::is_directory(header) || text.ends_in_separator(stored) ||
         ((stored.attributes & kDirectory) != 0 && header.length == 0);
}

std::unique_ptr<NewFile> unpack_member(Archive& archive, const LHAFileHeader& header, int dir_fd,
                                       const std::string& shown, std::uint64_t limit, bool& cut) {
  cut = false;
  // No more readable than the archive it comes from.
  auto file = std::make_unique<NewFile>(dir_fd, archive.permissions());
  if (file->error() != 0) {
    report(msg::kFmtWrite, shown.c_str(), std::strerror(file->error()));
    return nullptr;
  }
  switch (archive.unpack_into(file->fd(), limit)) {
    case Unpacked::cut:
      cut = true;
      [[fallthrough]];
    case Unpacked::ok:
      // Set after the data, since each write would move the modification time to now.
      set_time(file->fd(), header.timestamp);
      return file;
    case Unpacked::unknown_method:
      report(msg::kFmtMethod, shown.c_str(), printable(header.compress_method).c_str());
      return nullptr;
    case Unpacked::corrupt:
      report(msg::kFmtCorrupt, shown.c_str());
      return nullptr;
    case Unpacked::write_failed:
      // errno must still be that of unpack_into, so no other call may come between.
      report(msg::kFmtWrite, shown.c_str(), std::strerror(errno));
      return nullptr;
  }
  return nullptr;
}

}  // namespace qxlha
