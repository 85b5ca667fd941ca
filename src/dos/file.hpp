// An open file of a drive: what a handle reaches. Each kind of drive derives its own; the drive
// table keeps the open files under their handle numbers. Every operation returns a Status: 0
// or a DOS error number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/errors.hpp"

namespace qx::dos {

enum class SeekOrigin { start, current, end };

class File {
 public:
  virtual ~File() = default;

  // Reads up to `size` bytes from the position on; fewer only at the end of the file.
  virtual Status read(void* buffer, std::size_t size, std::size_t& count) = 0;
  // Writes at the position; a write of nothing cuts the file there.
  virtual Status write(const void* data, std::size_t size, std::size_t& count) = 0;
  virtual Status seek(std::int64_t offset, SeekOrigin origin, std::uint32_t& position) = 0;
  // Closes the file; the object is then only destroyed.
  virtual Status close() = 0;
  // Writes the file's data and length through to the disk.
  virtual Status commit() = 0;
  virtual Status length(std::uint32_t& length) = 0;
  // The permission bits, for a copy of the file to take (on an image drive, the image file's
  // own: who may read the image may read its files). kNewFileBits by default.
  virtual Status get_permissions(std::uint16_t& bits);
  virtual Status get_time(std::uint16_t& date, std::uint16_t& time) = 0;
  virtual Status set_time(std::uint16_t date, std::uint16_t time) = 0;
  // Copies up to `size` bytes from this file's position to the position of `to`, both moving
  // on; `count` the bytes copied, fewer only at the end of this file. A failed read is
  // kReadFault; a failed or short write is the write's error (kDiskFull when the disk is full);
  // kNotEnoughMemory when no buffer can be had. Reads and writes blocks by default.
  virtual Status copy_to(File& to, std::uint64_t size, std::uint64_t& count);
};

}  // namespace qx::dos
