// The open files under their handles, and the defaults of an open file.
#include "dos/file_table.hpp"

#include <algorithm>
#include <new>

#include "dos/drive.hpp"

namespace qx::dos {

Status FileTable::add(std::unique_ptr<File> file, int& handle) {
  auto slot = std::find(files_.begin(), files_.end(), nullptr);
  if (slot == files_.end()) {
    if (files_.size() >= kMaxFiles) {
      (void)file->close();
      return kTooManyOpenFiles;
    }
    files_.emplace_back();
    slot = files_.end() - 1;
  }
  *slot = std::move(file);
  handle = kFirstHandle + static_cast<int>(slot - files_.begin());
  return kOk;
}

File* FileTable::at(int handle) const {
  const auto i = static_cast<std::size_t>(handle - kFirstHandle);
  return handle >= kFirstHandle && i < files_.size() ? files_[i].get() : nullptr;
}

Status FileTable::close(int handle) {
  File* file = at(handle);
  if (file == nullptr) return kInvalidHandle;
  const Status status = file->close();
  files_[static_cast<std::size_t>(handle - kFirstHandle)].reset();
  return status;
}

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

Status File::copy_to(File& to, std::uint64_t size, std::uint64_t& count) {
  count = 0;
  const std::size_t block = static_cast<std::size_t>(std::min<std::uint64_t>(size, kBlockBytes));
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[block == 0 ? 1 : block]);
  if (!buffer) return kNotEnoughMemory;
  while (count < size) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size - count, block));
    std::size_t got = 0;
    if (read(buffer.get(), want, got) != kOk) return kReadFault;
    if (got == 0) break;
    std::size_t put = 0;
    const Status written = to.write(buffer.get(), got, put);
    if (!written.ok()) return written;
    if (put < got) return kDiskFull;
    count += got;
    // A short read is no end: a read that fails half-way first returns what it got, and only
    // the next one tells the failure. The end is a read of nothing.
  }
  return kOk;
}

Status File::get_permissions(std::uint16_t& bits) {
  bits = kNewFileBits;
  return kOk;
}

}  // namespace qx::dos
