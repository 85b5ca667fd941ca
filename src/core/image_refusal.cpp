/*
 * Turns certain DOS errors of a failed change into a message that names the cause. The return
 * value tells the caller whether something was printed; on false the error is still unreported.
 */
#include "core/image_refusal.hpp"

#include <string>

#include "core/messages.hpp"
#include "dos/dos.hpp"
#include "dos/errors.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr std::uint8_t kFindEverything = 0xFF;

}  // namespace

bool report_image_refusal(Qx& qx, const char* path, dos::Status error) {
  if (error != dos::kSharingViolation && error != dos::kWriteProtected) return false;
  const std::string image = qx.dos.source_name(path);
  // An empty source name means there is no image to name, so the error is left to the caller.
  if (image.empty()) return false;
  qx.con.print_formatted(
      error == dos::kSharingViolation ? msg::kFmtImageHeld : msg::kFmtImageReadOnly, image.c_str());
  return true;
}

bool report_change_refusal(Qx& qx, const char* path, dos::Status error, const char* readable) {
  if (report_image_refusal(qx, path, error)) return true;
  if (error != dos::kPathNotFound && error != dos::kFileNotFound) return false;
  dos::FindRecord found;
  if (qx.dos.find_first(readable, kFindEverything, found) != dos::kOk) return false;
  qx.con.print_formatted(msg::kFmtThroughLink, path);
  return true;
}

std::string listing_of_parent(const char* path) {
  std::size_t cut = std::string::npos;
  for (std::size_t i = 0; path[i] != '\0'; ++i) {
    // A second byte can be 0x5C, the backslash, as in 0x95 0x5C; it must not count as a separator.
    if (sjis::is_lead_byte(path[i]) && path[i + 1] != '\0') {
      ++i;
    } else if (path[i] == '\\') {
      cut = i;
    }
  }
  // For "A:\DIR\F.TXT" cut is 6, so the first seven characters stay.
  return cut == std::string::npos ? std::string(kAllFiles) : std::string(path, cut + 1) + kAllFiles;
}

}  // namespace qx
