/*
 * Walks an archive once and recreates its members below a destination directory. Each header
 * becomes a name to show and a list of path parts; links, unsafe names and empty file names are
 * refused before anything is made for them. A file is unpacked in its member's directory and gets
 * its name through publish only after that worked. Directory times are collected on the way and
 * set after the last member. A failed member makes the exit status 1, but the loop goes on to the
 * next.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "archive.hpp"
#include "commands.hpp"
#include "directories.hpp"
#include "member_name.hpp"
#include "messages.hpp"
#include "unpack.hpp"

namespace qxlha {
namespace {

using qx::dos::host::UniqueFd;

// A directory member's directory and its time, set when every member is written (a member
// written into it afterwards would change it).
struct DirectoryTime {
  std::vector<std::string> parts;
  unsigned int timestamp;
};

// The directory `parts` below the destination (made when missing), or invalid after a message
// naming the member.
UniqueFd directory_for(int dest_fd, std::span<const std::string> parts, const std::string& shown) {
  UniqueFd dir = open_below(dest_fd, parts);
  if (!dir.valid()) {
    // This reads the errno left by open_below, so no call that may change it can go in between.
    if (errno == ELOOP) {
      report(msg::kFmtThroughLink, shown.c_str());
    } else if (errno == ENOTDIR) {
      report(msg::kFmtFileInTheWay, shown.c_str());
    } else {
      report(msg::kFmtMakeDir, shown.c_str(), std::strerror(errno));
    }
  }
  return dir;
}

bool write_file(Archive& archive, const LHAFileHeader& header, int dest_fd,
                const std::vector<std::string>& parts, const std::string& shown) {
  // The last part is the file's own name, so `parts` must not be empty; extract_member refuses
  // such a path for files. For a/b/c.txt the directories are a and b, and c.txt is the name to
  // publish.
  std::span<const std::string> dirs(parts.data(), parts.size() - 1);
  UniqueFd dir = directory_for(dest_fd, dirs, shown);
  if (!dir.valid()) return false;
  std::unique_ptr<NewFile> file = unpack_member(archive, header, dir.get(), shown);
  if (!file) return false;
  const int result = file->publish(parts.back());
  if (result == EEXIST) {
    // A taken name fails the member; the lookup only chooses between the two messages.
    report(is_directory_entry(dir.get(), parts.back()) ? msg::kFmtDirInTheWay : msg::kFmtExists,
           shown.c_str());
    return false;
  }
  if (result != 0) {
    report(msg::kFmtWrite, shown.c_str(), std::strerror(result));
    return false;
  }
  return true;
}

bool extract_member(Archive& archive, const LHAFileHeader& header, int dest_fd, NameText& text,
                    std::vector<DirectoryTime>& times) {
  const StoredName stored = stored_name_of(Archive::raw_bytes(header), header.header_level);
  const std::string shown = text.shown(stored);
  if (Archive::is_link(header)) {
    report(msg::kFmtLink, shown.c_str());
    return false;
  }
  HostPath path = text.host_parts(stored);
  if (path.unsafe != Unsafe::none) {
    report(path.unsafe == Unsafe::upward ? msg::kFmtUpwardName : msg::kFmtControlName,
           shown.c_str());
    return false;
  }
  const bool is_dir = is_directory_member(header, stored, text);
  if (path.parts.empty() && !is_dir) {
    report("%s", msg::kNoName);
    return false;
  }
  if (is_dir) {
    // The destination itself when the path is empty ("\" alone).
    if (!directory_for(dest_fd, path.parts, shown).valid()) return false;
    // A timestamp of 0 counts as no time, and the destination itself never gets a member's time.
    // The parts can be moved away because only `shown` is used below.
    if (!path.parts.empty() && header.timestamp != 0) {
      times.push_back({std::move(path.parts), header.timestamp});
    }
  } else if (!write_file(archive, header, dest_fd, path.parts, shown)) {
    return false;
  }
  std::printf("%s%s\n", shown.c_str(), is_dir && !shown.ends_with('/') ? "/" : "");
  return true;
}

// The times of the directory members, once nothing more is written into them.
void set_directory_times(int dest_fd, std::vector<DirectoryTime>& times) {
  // Going backwards means that a directory listed twice ends with the time of its first entry.
  for (auto it = times.rbegin(); it != times.rend(); ++it) {
    UniqueFd dir = open_below(dest_fd, it->parts);
    if (!dir.valid()) continue;
    // The first stamp is the access time, left as it is; the second is the modification time in
    // whole seconds.
    struct timespec stamps[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(it->timestamp), 0}};
    // The time is a courtesy, as a file's is.
    (void)futimens(dir.get(), stamps);
  }
}

}  // namespace

int extract_all(const std::string& archive_path, const std::string& destination) {
  Archive archive(archive_path);
  if (!archive.valid()) {
    report(msg::kFmtArchiveOpen, printable(archive_path).c_str(), std::strerror(errno));
    return 1;
  }
  UniqueFd dest = open_destination(destination);
  if (!dest.valid()) {
    report(msg::kFmtDestOpen, printable(destination).c_str(), std::strerror(errno));
    return 1;
  }
  NameText text;
  std::vector<DirectoryTime> times;
  int status = 0;
  bool any = false;
  while (const LHAFileHeader* header = archive.next()) {
    any = true;
    if (!extract_member(archive, *header, dest.get(), text, times)) status = 1;
  }
  set_directory_times(dest.get(), times);
  if (!any) {
    report(msg::kFmtNoMembers, printable(archive_path).c_str());
    return 1;
  }
  return status;
}

}  // namespace qxlha
