#include <cerrno>
#include <cstdint>
#include <cstdlib>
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

// The name a member gets when the name asked for is taken in the destination.
constexpr const char* kTakenNameExt = ".000";

struct Target {
  std::string asked;  // as the command line gave it
  std::string key;    // in Shift-JIS, upper-cased
  bool written = false;
  bool found = false;
};

// The names asked for, each key once; a name that is no 8.3 name is reported and counts as
// not written.
std::vector<Target> targets_of(std::span<const std::string> names, NameText& text, int& status) {
  std::vector<Target> targets;
  for (const std::string& asked : names) {
    std::optional<std::string> key = text.requested_key(asked);
    if (!key) {
      report(msg::kFmtNot83, printable(asked).c_str());
      status = 1;
      continue;
    }
    bool seen = false;
    for (const Target& t : targets) seen = seen || t.key == *key;
    if (!seen) targets.push_back({asked, *key});
  }
  return targets;
}

Target* target_for(std::vector<Target>& targets, const std::string& key) {
  for (Target& t : targets) {
    if (!t.written && t.key == key) return &t;
  }
  return nullptr;
}

// Gives the unpacked file the key's name, or BASE.000 when that is taken.
bool publish_as(NewFile& file, const std::string& key, NameText& text, const std::string& shown) {
  const std::string name = text.host_name(key);
  int result = file.publish(name);
  if (result == EEXIST) {
    const std::string numbered = text.host_name(key.substr(0, key.find('.')) + kTakenNameExt);
    result = file.publish(numbered);
    if (result == EEXIST) {
      report(msg::kFmtBothTaken, shown.c_str(), printable(name).c_str(),
             printable(numbered).c_str());
      return false;
    }
  }
  if (result != 0) {
    report(msg::kFmtWrite, printable(name).c_str(), std::strerror(result));
    return false;
  }
  return true;
}

// The bytes of a member that may be written: the number in QX_FILE_BYTES (qx gives the bytes a
// header reads), else all of them.
std::uint64_t member_limit() {
  const char* text = std::getenv(kFileBytesVariable);
  if (text == nullptr || *text == '\0') return UINT64_MAX;
  std::uint64_t limit = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || limit > UINT64_MAX / 10 - 1) return UINT64_MAX;
    limit = limit * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  return limit;
}

bool all_written(const std::vector<Target>& targets) {
  for (const Target& t : targets) {
    if (!t.written) return false;
  }
  return true;
}

}  // namespace

int extract_named(const std::string& archive_path, const std::string& destination,
                  std::span<const std::string> names) {
  NameText text;
  int status = 0;
  std::vector<Target> targets = targets_of(names, text, status);
  Archive archive(archive_path);
  if (!archive.valid()) {
    report(msg::kFmtArchiveOpen, printable(archive_path).c_str(), std::strerror(errno));
    return 1;
  }
  qx::dos::host::UniqueFd dest = open_destination(destination);
  if (!dest.valid()) {
    report(msg::kFmtDestOpen, printable(destination).c_str(), std::strerror(errno));
    return 1;
  }
  const std::uint64_t limit = member_limit();
  bool any_cut = false;
  while (!all_written(targets)) {
    const LHAFileHeader* header = archive.next();
    if (header == nullptr) break;
    if (Archive::is_link(*header)) continue;
    const StoredName stored = stored_name_of(Archive::raw_bytes(*header), header->header_level);
    if (is_directory_member(*header, stored, text)) continue;
    Target* target = target_for(targets, text.match_key(stored));
    if (target == nullptr) continue;
    target->found = true;
    const std::string shown = text.shown(stored);
    bool cut = false;
    std::unique_ptr<NewFile> file = unpack_member(archive, *header, dest.get(), shown, limit, cut);
    target->written = file && publish_as(*file, target->key, text, shown);
    any_cut = any_cut || (target->written && cut);
  }
  for (const Target& t : targets) {
    if (t.written) continue;
    status = 1;
    if (!t.found) report(msg::kFmtNotInArchive, printable(t.asked).c_str());
  }
  return status == 0 && any_cut ? kExitCut : status;
}

}  // namespace qxlha
