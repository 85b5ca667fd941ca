// The services' defaults: the search below a directory found, holding a directory where
// nothing needs holding, and opening a listed file where no name can lead elsewhere.
#include <memory>

#include "dos/drive.hpp"

namespace qx::dos {

Status Drive::find_first_below(const FindRecord& /*parent*/, const char* pattern,
                               std::uint8_t attr_mask, FindRecord& record) {
  return find_first(pattern, attr_mask, record);
}

Status Drive::open_listed(const char* path, ShareMode share, const ListedFile& /*listed*/,
                          std::unique_ptr<File>& file) {
  return open(path, share, file);
}

Status Drive::hold_dir(const char* path, std::shared_ptr<DirHandle>& held) {
  held.reset();
  std::uint8_t attr = 0;
  const Status status = get_attributes(path, attr);
  if (!status.ok()) return status;
  return (attr & kDirectory) != 0 ? Status(kOk) : Status(kPathNotFound);
}

}  // namespace qx::dos
