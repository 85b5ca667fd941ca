#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive.hpp"
#include "commands.hpp"
#include "directories.hpp"
#include "member_name.hpp"
#include "messages.hpp"
#include "unpack.hpp"

namespace qxlha {
namespace {

using qx::dos::host::UniqueFd;

// The directory a member goes into (made when missing), or invalid after a message.
UniqueFd directory_for(int dest_fd, std::span<const std::string> parts, const std::string& shown) {
  UniqueFd dir = open_below(dest_fd, parts);
  if (!dir.valid()) {
    if (errno == ELOOP || errno == ENOTDIR) {
      report(msg::kFmtThroughLink, shown.c_str());
    } else {
      report(msg::kFmtMakeDir, shown.c_str(), std::strerror(errno));
    }
  }
  return dir;
}

bool extract_member(Archive& archive, const LHAFileHeader& header, int dest_fd, NameText& text) {
  const StoredName stored = stored_name_of(Archive::raw_bytes(header), header.header_level);
  const std::string shown = text.shown(stored);
  if (Archive::is_link(header)) {
    report(msg::kFmtLink, shown.c_str());
    return false;
  }
  std::optional<std::vector<std::string>> parts = text.host_parts(stored);
  if (!parts) {
    report(msg::kFmtUnsafeName, shown.c_str());
    return false;
  }
  if (parts->empty()) {
    report("%s", msg::kNoName);
    return false;
  }
  const bool is_dir = Archive::is_directory(header);
  std::span<const std::string> dirs(parts->data(), is_dir ? parts->size() : parts->size() - 1);
  UniqueFd dir = directory_for(dest_fd, dirs, shown);
  if (!dir.valid()) return false;
  if (!is_dir) {
    std::unique_ptr<NewFile> file = unpack_member(archive, header, dir.get(), shown);
    if (!file) return false;
    int result = file->publish(parts->back());
    if (result != 0) {
      result == EEXIST ? report(msg::kFmtExists, shown.c_str())
                       : report(msg::kFmtWrite, shown.c_str(), std::strerror(result));
      return false;
    }
  }
  std::printf("%s\n", shown.c_str());
  return true;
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
  int status = 0;
  bool any = false;
  while (const LHAFileHeader* header = archive.next()) {
    any = true;
    if (!extract_member(archive, *header, dest.get(), text)) status = 1;
  }
  if (!any) {
    report(msg::kFmtNoMembers, printable(archive_path).c_str());
    return 1;
  }
  return status;
}

}  // namespace qxlha
