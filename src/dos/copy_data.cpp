// The services' defaults: the plain copy between two handles (blocks read and written through
// the handles' services), the search below a directory found, and holding a directory where
// nothing needs holding, opening a listed file where no name can lead elsewhere, and the
// permission bits where a drive keeps none.
#include <algorithm>
#include <memory>
#include <new>

#include "dos/dos.hpp"

namespace qx::dos {
namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

template <typename Services>
Status copy_blocks(Services& services, int from, int to, std::uint64_t size,
                   std::uint64_t& count) {
  count = 0;
  const std::size_t block = static_cast<std::size_t>(std::min<std::uint64_t>(size, kBlockBytes));
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[block == 0 ? 1 : block]);
  if (!buffer) return kNotEnoughMemory;
  while (count < size) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size - count, block));
    std::size_t got = 0;
    if (services.read(from, buffer.get(), want, got) != kOk) return kReadFault;
    if (got == 0) break;
    std::size_t put = 0;
    const Status written = services.write(to, buffer.get(), got, put);
    if (!written.ok()) return written;
    if (put < got) return kDiskFull;
    count += got;
    // A short read is no end: a read that fails half-way first returns what it got, and only
    // the next one tells the failure. The end is a read of nothing.
  }
  return kOk;
}

}  // namespace

Status Dos::copy_across(int from, int to, std::uint64_t size, std::uint64_t& count) {
  return copy_blocks(*this, from, to, size, count);
}

Status Drive::copy_data(int from, int to, std::uint64_t size, std::uint64_t& count) {
  return copy_blocks(*this, from, to, size, count);
}

Status Drive::find_first_below(const FindRecord& /*parent*/, const char* pattern,
                               std::uint8_t attr_mask, FindRecord& record) {
  return find_first(pattern, attr_mask, record);
}

Status Drive::open_listed(const char* path, ShareMode share, const ListedFile& /*listed*/,
                          int& handle) {
  return open(path, share, handle);
}

Status Drive::get_permissions(int /*handle*/, std::uint16_t& bits) {
  bits = kNewFileBits;
  return kOk;
}

Status Drive::hold_dir(const char* path, std::shared_ptr<DirHandle>& held) {
  held.reset();
  std::uint8_t attr = 0;
  const Status status = get_attributes(path, attr);
  if (!status.ok()) return status;
  return (attr & kDirectory) != 0 ? Status(kOk) : Status(kPathNotFound);
}

}  // namespace qx::dos
