// A disk inside its image file: the container (raw, FDI, HDI, NHD, D88) says where its sectors
// lie; the disk reads and writes them by byte offset from its first sector.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "dos/image_file.hpp"

namespace qx::dos::fat {

enum class Container { raw, fdi_hdi, nhd, d88 };

struct DiskLayout {
  Container kind = Container::raw;
  std::uint32_t sector_size = 0;  // physical; 0 when the container does not say
  std::uint32_t heads = 0;        // geometry, 0 when unknown
  std::uint32_t sectors_per_track = 0;
  std::uint64_t data_offset = 0;  // linear containers: the first sector's offset in the file
  std::uint64_t data_size = 0;
  // D88: each sector's offset in the file, in track and sector-number order.
  std::vector<std::uint64_t> sector_offsets;
  bool read_only = false;  // sectors missing or of mixed sizes
};

inline constexpr std::uint64_t kMissingSector = ~std::uint64_t{0};

// The container of an image file from its bytes.
std::optional<DiskLayout> read_layout(ImageFile& file);

class Disk {
 public:
  Disk(ImageFile& file, DiskLayout layout)
      : file_(file), layout_(std::move(layout)), end_(layout_.data_size) {}
  const DiskLayout& layout() const { return layout_; }
  std::uint64_t size() const { return layout_.data_size; }
  // From now on only the `size` bytes from `offset` (a partition) are read and written: the
  // table and every other partition of the disk are out of reach.
  void confine(std::uint64_t offset, std::uint64_t size);
  [[nodiscard]] bool read(std::uint64_t offset, std::span<std::uint8_t> out);
  [[nodiscard]] bool write(std::uint64_t offset, std::span<const std::uint8_t> data);
  [[nodiscard]] bool flush() { return file_.flush(); }

 private:
  template <typename Span, typename Op>
  bool each_piece(std::uint64_t offset, Span bytes, Op op);

  ImageFile& file_;
  DiskLayout layout_;
  std::uint64_t begin_ = 0;  // the bytes that may be reached
  std::uint64_t end_;
};

}  // namespace qx::dos::fat
