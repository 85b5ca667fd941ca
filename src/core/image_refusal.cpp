#include "core/image_refusal.hpp"

#include <string>

#include "core/messages.hpp"
#include "dos/dos.hpp"
#include "dos/errors.hpp"

namespace qx {

bool report_image_refusal(Qx& qx, const char* path, int error) {
  if (error != dos::kSharingViolation && error != dos::kWriteProtected) return false;
  const std::string image = qx.dos.image_name(path);
  if (image.empty()) return false;
  qx.con.print_formatted(
      error == dos::kSharingViolation ? msg::kFmtImageHeld : msg::kFmtImageReadOnly, image.c_str());
  return true;
}

}  // namespace qx
