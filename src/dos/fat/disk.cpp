/*
 * Recognises the container of a disk image from its header, describes it as a DiskLayout, and
 * moves bytes between disk offsets and the image file through that layout. read_layout tries the
 * header parsers in turn and treats an image that none accepts as raw. A Disk built on the layout
 * sends both reads and writes through each_piece, which checks them against the range left by
 * confine. It then adds one fixed offset for a linear container, or looks up sector by sector in
 * the D88 table. Offsets keep counting from the disk's first sector even after confine has
 * narrowed the range.
 */
#include "dos/fat/disk.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "dos/fat/bytes.hpp"

namespace qx::dos::fat {
namespace {

constexpr std::size_t kFdiHeaderFields = 32;
constexpr std::size_t kNhdHeader = 0x200;
constexpr char kNhdSignature[] = "T98HDDIMAGE.R0";
// The track offset table starts at 0x20 and holds 164 four-byte entries, which gives 0x20 + 656 =
// 0x2B0.
constexpr std::size_t kD88Header = 0x2B0;
constexpr std::size_t kD88Tracks = 164;
constexpr std::size_t kD88SectorHeader = 16;
constexpr std::size_t kD88MaxSectorsPerTrack = 64;

bool plain_sector_size(std::uint64_t n) { return n >= 128 && n <= 4096 && is_power_of_two(n); }

// FDI and HDI share one header: dummy, type, header size, data size, sector size, sectors,
// heads, cylinders, each a little-endian 32-bit word.
std::optional<DiskLayout> fdi_hdi(ImageFile& file) {
  std::array<std::uint8_t, kFdiHeaderFields> h{};
  if (!file.read_at(0, h)) return std::nullopt;
  std::uint64_t header = le32(h, 8), data = le32(h, 12), sector = le32(h, 16);
  std::uint64_t spt = le32(h, 20), heads = le32(h, 24), cyls = le32(h, 28);
  if (le32(h, 0) != 0 || header < kFdiHeaderFields || !plain_sector_size(sector))
    return std::nullopt;
  if (spt == 0 || spt > 255 || heads == 0 || heads > 255 || cyls == 0 || cyls > 65535) {
    return std::nullopt;
  }
  // The four factors are bounded above, so the product fits 64 bits. A disk of 8 sectors, 2 heads,
  // 77 cylinders and 1024-byte sectors must declare exactly 1261568 bytes. With no signature to
  // test, this agreement is what tells the format from other data.
  if (data != spt * heads * cyls * sector || header + data > file.size()) return std::nullopt;
  DiskLayout l;
  l.kind = Container::fdi_hdi;
  l.sector_size = static_cast<std::uint32_t>(sector);
  l.heads = static_cast<std::uint32_t>(heads);
  l.sectors_per_track = static_cast<std::uint32_t>(spt);
  l.data_offset = header;
  l.data_size = data;
  return l;
}

std::optional<DiskLayout> nhd(ImageFile& file) {
  std::array<std::uint8_t, kNhdHeader> h{};
  if (file.size() < kNhdHeader || !file.read_at(0, h)) return std::nullopt;
  // sizeof counts the terminating zero, so the byte after the text must be zero too.
  if (std::memcmp(h.data(), kNhdSignature, sizeof kNhdSignature) != 0) return std::nullopt;
  std::uint64_t header = le32(h, 0x110), cyls = le32(h, 0x114);
  std::uint64_t heads = le16(h, 0x118), spt = le16(h, 0x11A), sector = le16(h, 0x11C);
  if (header < kNhdHeader || header > file.size() || !plain_sector_size(sector) || heads == 0 ||
      spt == 0) {
    return std::nullopt;
  }
  DiskLayout l;
  l.kind = Container::nhd;
  l.sector_size = static_cast<std::uint32_t>(sector);
  l.heads = static_cast<std::uint32_t>(heads);
  l.sectors_per_track = static_cast<std::uint32_t>(spt);
  l.data_offset = header;
  // An image shorter than its geometry ends where the file ends. The check above keeps header
  // within the file, so the subtraction cannot wrap.
  l.data_size = std::min(cyls * heads * spt * sector, file.size() - header);
  return l;
}

struct D88Track {
  std::map<std::uint32_t, std::uint64_t> sectors;  // sector number R -> data offset
  std::uint32_t size = 0;
  bool mixed = false;
};

// One track's sector headers, each followed by its data.
bool read_d88_track(ImageFile& file, std::uint64_t at, std::uint64_t end, D88Track& track) {
  std::array<std::uint8_t, kD88SectorHeader> s{};
  // Starts at 1 so that the first header gets read; that header then supplies the track's real
  // sector count.
  std::size_t count = 1;
  for (std::size_t i = 0; i < count && i < kD88MaxSectorsPerTrack; ++i) {
    if (at + kD88SectorHeader > end || !file.read_at(at, s)) return false;
    if (i == 0) count = le16(s, 4);
    std::uint32_t length = le16(s, 14);
    at += kD88SectorHeader;
    if (at + length > end) return false;
    // The size code doubles from 128 bytes: 2 gives 512, 3 gives 1024, and anything above 5 counts
    // as 4096.
    std::uint32_t size = 128u << std::min<std::uint32_t>(s[3], 5);
    if (length != size || (track.size != 0 && track.size != size)) track.mixed = true;
    track.size = size;
    // For a repeated sector number emplace keeps the first offset, and the track is marked mixed.
    if (!track.sectors.emplace(s[2], at).second) track.mixed = true;
    at += length;
  }
  return true;
}

std::optional<DiskLayout> d88(ImageFile& file) {
  std::array<std::uint8_t, kD88Header> h{};
  if (file.size() < kD88Header || !file.read_at(0, h)) return std::nullopt;
  std::uint64_t disk_size = le32(h, 0x1C);
  if (disk_size < kD88Header || disk_size > file.size() || (h[0x1B] & 0x0F) != 0)
    return std::nullopt;
  DiskLayout l;
  l.kind = Container::d88;
  l.read_only = h[0x1A] != 0;  // the write-protect mark
  std::size_t last_track = 0;
  std::vector<D88Track> tracks(kD88Tracks);
  for (std::size_t t = 0; t < kD88Tracks; ++t) {
    std::uint64_t at = le32(h, 0x20 + 4 * t);
    // A zero offset means the track is absent. Its D88Track stays empty, and last_track still
    // counts it if a later track exists.
    if (at == 0) continue;
    if (at < kD88Header || !read_d88_track(file, at, disk_size, tracks[t])) return std::nullopt;
    last_track = t + 1;
  }
  std::uint32_t size = 0;
  std::size_t per_track = 0;
  for (std::size_t t = 0; t < last_track; ++t) {
    const D88Track& tr = tracks[t];
    if (tr.sectors.empty()) continue;
    // The first track with sectors sets the size and count that the others are measured against; a
    // track that differs makes the disk read-only instead of being refused.
    if (size == 0) {
      size = tr.size;
      per_track = tr.sectors.size();
    }
    if (tr.mixed || tr.size != size || tr.sectors.size() != per_track) l.read_only = true;
  }
  if (size == 0) return std::nullopt;
  for (std::size_t t = 0; t < last_track; ++t) {
    // Each track adds exactly per_track entries, present or not, so position follows from
    // arithmetic: with 8 sectors per track, sector 2 of track 3 is entry 3 * 8 + 1 = 25.
    for (std::size_t r = 1; r <= per_track; ++r) {
      auto it = tracks[t].sectors.find(static_cast<std::uint32_t>(r));
      if (it == tracks[t].sectors.end()) l.read_only = true;
      l.sector_offsets.push_back(it == tracks[t].sectors.end() ? kMissingSector : it->second);
    }
  }
  l.sector_size = size;
  l.heads = 2;
  l.sectors_per_track = static_cast<std::uint32_t>(per_track);
  l.data_size = l.sector_offsets.size() * size;
  return l;
}

}  // namespace

std::optional<DiskLayout> read_layout(ImageFile& file) {
  // The signature test goes first and raw comes last, because raw accepts any content.
  if (auto l = nhd(file)) return l;
  if (auto l = fdi_hdi(file)) return l;
  if (auto l = d88(file)) return l;
  DiskLayout raw;
  raw.data_size = file.size();
  return raw;
}

void Disk::confine(std::uint64_t offset, std::uint64_t size) {
  // Only ever narrower than before.
  const std::uint64_t last = size > ~std::uint64_t{0} - offset ? ~std::uint64_t{0} : offset + size;
  // The start can only rise and the end only fall. From 0..1000, confine(200, 300) leaves
  // 200..500, and confine(400, 500) then leaves 400..500. A request outside the range leaves it
  // empty.
  begin_ = std::max(begin_, offset);
  end_ = std::max(begin_, std::min(end_, last));
}

template <typename Span, typename Op>
bool Disk::each_piece(std::uint64_t offset, Span bytes, Op op) {
  // Testing offset against end_ first keeps the subtraction from wrapping.
  if (offset < begin_ || offset > end_ || bytes.size() > end_ - offset) return false;
  if (layout_.sector_offsets.empty()) return op(layout_.data_offset + offset, bytes);
  std::uint64_t sector = layout_.sector_size;
  while (!bytes.empty()) {
    // With 1024-byte sectors, 1000 bytes at offset 1500 split into 548 bytes from byte 476 of
    // entry 1, then 452 bytes of entry 2. If a later piece fails, the earlier ones have already
    // been transferred.
    std::uint64_t index = offset / sector, within = offset % sector;
    std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), sector - within));
    std::uint64_t at = layout_.sector_offsets[index];
    if (at == kMissingSector || !op(at + within, bytes.first(n))) return false;
    bytes = bytes.subspan(n);
    offset += n;
  }
  return true;
}

bool Disk::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  return each_piece(offset, out, [this](std::uint64_t at, std::span<std::uint8_t> piece) {
    return file_.read_at(at, piece);
  });
}

bool Disk::write(std::uint64_t offset, std::span<const std::uint8_t> data) {
  if (layout_.read_only) return false;
  return each_piece(offset, data, [this](std::uint64_t at, std::span<const std::uint8_t> piece) {
    return file_.write_at(at, piece);
  });
}

}  // namespace qx::dos::fat
