// An image held in memory (the fuzz targets read their input through it).
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "dos/image_file.hpp"

namespace qx::dos::fat {

// Serves reads and writes from a byte vector whose size is fixed at construction: a write replaces
// bytes in place and never extends the image. bytes() refers to that same vector, so it shows what
// was written.
class MemoryImage : public ImageFile {
 public:
  explicit MemoryImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // Testing the offset first keeps the subtraction from wrapping. In an image of 512 bytes, 13
    // bytes from offset 500 are refused, nothing copied.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
  }
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (offset > bytes_.size() || data.size() > bytes_.size() - offset) return false;
    std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
  }
  bool flush() override { return true; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace qx::dos::fat
