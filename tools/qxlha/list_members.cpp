/*
 * Prints one line for each archive member: sizes, method, attribute letters, date, name and
 * comment. The headers are read in archive order, and each line is made from the header and the
 * stored name taken from its raw bytes. An archive that cannot be opened or has no members gives a
 * message and status 1.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "archive.hpp"
#include "commands.hpp"
#include "member_name.hpp"
#include "messages.hpp"
#include "unpack.hpp"

namespace qxlha {
namespace {

// "YYYY-MM-DD HH:MM" in local time, blanks when the archive does not say.
std::string date_of(unsigned int timestamp) {
  // Sixteen blanks, as wide as the formatted date, keep the names aligned when there is no time.
  char text[32] = "                ";
  std::time_t t = timestamp;
  std::tm local{};
  if (timestamp != 0 && localtime_r(&t, &local) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  }
  return text;
}

// The DOS attributes as qx's attribute letters show them: archive, system, hidden, read-only.
std::string letters_of(std::uint8_t attributes) {
  std::string out = "____";
  // Each letter has a fixed place, so archive and read-only together give "A__R".
  if (attributes & kArchive) out[0] = 'A';
  if (attributes & kSystem) out[1] = 'S';
  if (attributes & kHidden) out[2] = 'H';
  if (attributes & kReadOnly) out[3] = 'R';
  return out;
}

}  // namespace

int list_members(const std::string& archive_path) {
  Archive archive(archive_path);
  if (!archive.valid()) {
    report(msg::kFmtArchiveOpen, printable(archive_path).c_str(), std::strerror(errno));
    return 1;
  }
  NameText text;
  bool any = false;
  while (const LHAFileHeader* header = archive.next()) {
    // The heading waits for the first member, so an archive without members prints only the error.
    if (!any) std::fputs(msg::kListHeading, stdout);
    any = true;
    const StoredName stored = stored_name_of(Archive::raw_bytes(*header), header->header_level);
    const std::string comment = text.shown_comment(stored);
    std::string shown = text.shown(stored);
    if (is_directory_member(*header, stored, text) && !shown.ends_with('/')) shown.push_back('/');
    std::printf("%12zu %12zu %-6s %s %s %s%s%s\n", header->length, header->compressed_length,
                printable(header->compress_method).c_str(), letters_of(stored.attributes).c_str(),
                date_of(header->timestamp).c_str(), shown.c_str(), comment.empty() ? "" : "  ",
                comment.c_str());
  }
  if (!any) {
    report(msg::kFmtNoMembers, printable(archive_path).c_str());
    return 1;
  }
  return 0;
}

}  // namespace qxlha
