// The image file under a drive: bytes at offsets, nothing else. The host implementation
// (dos/image/shared_image.cpp) reads and writes a real file; everything above it is plain code
// over this seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "dos/errors.hpp"

namespace qx::dos::fat {

class ImageFile {
 public:
  virtual ~ImageFile() = default;
  virtual std::uint64_t size() const = 0;
  // False when the bytes could not all be read (or written).
  [[nodiscard]] virtual bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  [[nodiscard]] virtual bool write_at(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
  // Everything written reaches the disk.
  [[nodiscard]] virtual bool flush() = 0;
  // True when another program changed the file since the last flush (or the open).
  virtual bool changed_elsewhere() { return false; }
  // 0 when the file may be written; otherwise the DOS error every change gets: another program
  // holds it (32), asked again at each call, so that a file released since is written at once;
  // it cannot be written (19).
  virtual Status write_refusal() { return kOk; }
  // The image's name for messages (Shift-JIS); empty when it has none.
  virtual std::string name() const { return {}; }
  // The permission bits of the image file (owner, group, others), which a copy of a file of it
  // takes: who may read the image may read its files.
  virtual std::uint16_t permissions() const { return 0666; }
};

}  // namespace qx::dos::fat
