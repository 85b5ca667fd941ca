#include "dos/fat/partition_table.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <span>

#include "dos/fat/bytes.hpp"

namespace qx::dos::fat {
namespace {

constexpr std::size_t kBootRead = 512;

// PC-9801: sixteen entries of 32 bytes in the second sector (fewer in a 256-byte sector).
constexpr std::size_t kPc98Entry = 32;
constexpr std::size_t kPc98Entries = 16;
constexpr std::size_t kPc98NameBytes = 16;
constexpr std::uint8_t kPc98Flag = 0x80;  // bootable (system byte) or active (type byte)
constexpr std::uint8_t kPc98Dos = 0x20;
constexpr std::uint8_t kPc98FreeBsd = 0x14;
constexpr std::uint8_t kPc98FreeBsdType = 0x44;
constexpr char kPc98Ipl[] = "IPL1";  // at offset 4 of the disk's first sector

// Geometries of PC-9801 hard disks, tried in turn when the container does not give one
// (heads, sectors per track), and the sector sizes tried.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 5> kGeometries = {{
    {8, 17},
    {8, 33},
    {8, 32},
    {16, 63},
    {4, 33},
}};
constexpr std::array<std::uint32_t, 3> kSectorSizes = {512, 256, 1024};

// IBM PC: four entries of 16 bytes at 446 and the signature 55 AA at 510 of a 512-byte sector.
constexpr std::size_t kMbrSector = 512;
constexpr std::size_t kMbrEntries = 446;
constexpr std::size_t kMbrEntry = 16;
constexpr int kMbrPrimaries = 4;
constexpr int kMaxLogical = 124;  // logical partitions followed along the chain at most

std::string hex_type(const char* form, unsigned a, unsigned b = 0) {
  char text[32];
  std::snprintf(text, sizeof text, form, a, b);
  return text;
}

bool is_extended(std::uint8_t type) { return type == 0x05 || type == 0x0F || type == 0x85; }

std::string mbr_type_name(std::uint8_t type) {
  switch (type) {
    case 0x00: return "empty";
    case 0x01: case 0x11: return "FAT12";
    case 0x04: case 0x06: case 0x0E: case 0x14: case 0x16: case 0x1E: return "FAT16";
    case 0x0B: case 0x0C: case 0x1B: case 0x1C: return "FAT32";
    case 0x05: case 0x0F: case 0x85: return "extended";
    case 0x07: return "NTFS/exFAT";
    case 0x82: return "Linux swap";
    case 0x83: return "Linux";
    case 0xA5: return "FreeBSD";
    case 0xA6: return "OpenBSD";
    case 0xA9: return "NetBSD";
    case 0xEE: return "GPT";
    default: return hex_type("type 0x%02X", type);
  }
}

std::string pc98_type_name(std::uint8_t system, std::uint8_t type) {
  if (system == 0) return "empty";
  const std::uint8_t s = system & ~kPc98Flag, t = type & ~kPc98Flag;
  if (s == kPc98FreeBsd || t == kPc98FreeBsdType) return "FreeBSD";
  if (s == kPc98Dos) return "MS-DOS";
  return hex_type("system 0x%02X/0x%02X", system, type);
}

std::string fat_name(const FatLayout& l) { return hex_type("FAT%u", static_cast<unsigned>(l.bits)); }

// The FAT volume at `offset` that fits in `size` bytes; the boot sector is read only inside
// the disk.
std::optional<FatLayout> volume_at(Disk& disk, std::uint64_t offset, std::uint64_t size) {
  std::array<std::uint8_t, kBootRead> boot{};
  if (offset >= disk.size() || disk.size() - offset < boot.size() || size < boot.size()) return {};
  if (!disk.read(offset, boot)) return std::nullopt;
  return parse_boot_sector(boot, size);
}

// Places a partition: past the disk's end it is never read; otherwise its start is looked at
// for a FAT volume. `type` is the table's name for it.
void place(Disk& disk, Partition& p, std::string type) {
  p.type = std::move(type);
  if (p.offset > disk.size() || p.size > disk.size() - p.offset) {
    p.use = PartitionUse::past_end;
    return;
  }
  p.layout = volume_at(disk, p.offset, p.size);
  if (p.layout) {
    p.use = PartitionUse::usable;
    p.type = fat_name(*p.layout);
  }
}

// A byte range of the disk: [start, end).
struct Span {
  std::uint64_t start = 0, end = 0;
  bool meets(const Span& o) const { return start < o.end && o.start < end; }
};

Span span_of(const Partition& p) { return {p.offset, p.offset + p.size}; }

// Whether a partition takes bytes of the disk (the IBM PC's extended partition only holds the
// others).
bool takes_bytes(const Partition& p) {
  return p.use != PartitionUse::empty && p.use != PartitionUse::extended && p.size > 0;
}

// Marks each partition that shares bytes with the table's own sectors or another partition.
void mark_overlaps(PartitionTable& t, const std::vector<Span>& table_sectors) {
  for (Partition& p : t.partitions) {
    if (!takes_bytes(p)) continue;
    const Span mine = span_of(p);
    if (std::any_of(table_sectors.begin(), table_sectors.end(),
                    [&](const Span& s) { return s.meets(mine); })) {
      p.overlap = Overlap::table;
      continue;
    }
    for (const Partition& q : t.partitions) {
      if (&q != &p && takes_bytes(q) && span_of(q).meets(mine)) {
        p.overlap = Overlap::partition;
        p.overlapped = q.number;
        break;
      }
    }
  }
}

int usable_count(const PartitionTable& t) {
  return static_cast<int>(std::count_if(t.partitions.begin(), t.partitions.end(),
                                        [](const Partition& p) { return p.layout.has_value(); }));
}

std::string pc98_name(std::span<const std::uint8_t> bytes) {
  std::string name(bytes.begin(), bytes.end());
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  return name;
}

// The table in the disk's second sector read in one geometry. The end of an entry is its last
// cylinder, head and sector; a last head and sector of 0 (as most tools write them) means the
// whole last cylinder.
PartitionTable pc98_in(Disk& disk, std::uint32_t sector, std::uint32_t heads, std::uint32_t spt) {
  PartitionTable t;
  std::array<std::uint8_t, kPc98Entry * kPc98Entries> table{};
  std::size_t bytes = std::min<std::size_t>(table.size(), sector);
  if (disk.size() < 2ull * sector || !disk.read(sector, std::span(table).first(bytes))) return t;
  t.kind = TableKind::pc98;
  t.sector_size = sector;
  t.heads = heads;
  t.sectors_per_track = spt;
  for (std::size_t i = 0; i + kPc98Entry <= bytes; i += kPc98Entry) {
    std::span<const std::uint8_t> e = std::span(table).subspan(i, kPc98Entry);
    Partition p;
    p.number = static_cast<int>(i / kPc98Entry) + 1;
    if (e[0] == 0) {
      p.use = PartitionUse::empty;
      p.type = "empty";
      t.partitions.push_back(std::move(p));
      continue;
    }
    p.name = pc98_name(e.subspan(kPc98Entry - kPc98NameBytes));
    const std::uint64_t cylinder = static_cast<std::uint64_t>(heads) * spt;
    std::uint64_t start = le16(e, 10) * cylinder + e[9] * std::uint64_t{spt} + e[8];
    std::uint64_t end = e[13] == 0 && e[12] == 0
                            ? (le16(e, 14) + 1ull) * cylinder
                            : le16(e, 14) * cylinder + e[13] * std::uint64_t{spt} + e[12] + 1;
    p.offset = start * sector;
    p.size = end > start ? (end - start) * sector : 0;
    if (start == 0 || p.size == 0) {  // over the table itself, or nothing
      p.type = pc98_type_name(e[0], e[1]);
    } else {
      place(disk, p, pc98_type_name(e[0], e[1]));
    }
    t.partitions.push_back(std::move(p));
  }
  // The boot program in the first sector and the table in the second.
  mark_overlaps(t, {{0, 2ull * sector}});
  return t;
}

bool pc98_hint(Disk& disk) {
  std::array<std::uint8_t, 8> head{};
  if (disk.layout().kind == Container::fdi_hdi || disk.layout().kind == Container::nhd) return true;
  return disk.size() >= head.size() && disk.read(0, head) &&
         std::memcmp(head.data() + 4, kPc98Ipl, 4) == 0;
}

// The geometry in which the table finds the most FAT volumes (the container's when it gives
// one); a table that finds none is taken only where the disk says it is a PC-9801 disk.
PartitionTable read_pc98(Disk& disk) {
  const DiskLayout& d = disk.layout();
  std::vector<std::uint32_t> sizes(kSectorSizes.begin(), kSectorSizes.end());
  if (d.sector_size != 0) sizes = {d.sector_size};
  PartitionTable best;
  for (std::uint32_t sector : sizes) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> geometries(kGeometries.begin(),
                                                                    kGeometries.end());
    if (d.heads != 0 && d.sectors_per_track != 0) geometries = {{d.heads, d.sectors_per_track}};
    for (auto [heads, spt] : geometries) {
      PartitionTable t = pc98_in(disk, sector, heads, spt);
      if (best.kind == TableKind::none || usable_count(t) > usable_count(best)) best = std::move(t);
    }
  }
  if (usable_count(best) == 0 && !pc98_hint(disk)) return {};
  bool any = std::any_of(best.partitions.begin(), best.partitions.end(),
                         [](const Partition& p) { return p.use != PartitionUse::empty; });
  return any ? best : PartitionTable{};
}

struct MbrEntry {
  std::uint8_t type = 0;
  std::uint64_t start = 0, count = 0;  // in sectors
};

// The four entries of a boot record at `offset`, or nothing when it is none.
std::optional<std::array<MbrEntry, kMbrPrimaries>> mbr_entries(Disk& disk, std::uint64_t offset) {
  std::array<std::uint8_t, kMbrSector> s{};
  if (offset > disk.size() || disk.size() - offset < s.size() || !disk.read(offset, s)) return {};
  if (s[510] != 0x55 || s[511] != 0xAA) return std::nullopt;
  std::array<MbrEntry, kMbrPrimaries> out{};
  for (int i = 0; i < kMbrPrimaries; ++i) {
    std::span<const std::uint8_t> e = std::span(s).subspan(kMbrEntries + i * kMbrEntry, kMbrEntry);
    if (e[0] != 0 && e[0] != 0x80) return std::nullopt;  // a boot flag is 0 or 80
    out[i] = {e[4], le32(e, 8), le32(e, 12)};
  }
  return out;
}

Partition mbr_partition(Disk& disk, int number, const MbrEntry& e, std::uint64_t base) {
  Partition p;
  p.number = number;
  p.offset = (base + e.start) * kMbrSector;
  p.size = e.count * kMbrSector;
  if (e.type == 0) {
    p.use = PartitionUse::empty;
    p.type = "empty";
  } else if (is_extended(e.type)) {
    p.use = PartitionUse::extended;
    p.type = "extended";
  } else {
    place(disk, p, mbr_type_name(e.type));
  }
  return p;
}

// The logical partitions: each link of the chain holds one and the place of the next, both
// counted from the extended partition's start; a link seen twice or outside it ends the chain.
// `links` gets the sector of each link read.
void read_logical(Disk& disk, std::uint64_t first, std::uint64_t count, PartitionTable& t,
                  std::vector<Span>& links) {
  std::set<std::uint64_t> seen;
  std::uint64_t link = first;
  for (int n = 0; n < kMaxLogical && seen.insert(link).second; ++n) {
    auto entries = mbr_entries(disk, link * kMbrSector);
    if (!entries) return;
    links.push_back({link * kMbrSector, (link + 1) * kMbrSector});
    const MbrEntry& data = (*entries)[0];
    if (data.type != 0) t.partitions.push_back(mbr_partition(disk, 5 + n, data, link));
    const MbrEntry& next = (*entries)[1];
    if (!is_extended(next.type) || next.start == 0 || next.start >= count) return;
    link = first + next.start;
  }
}

PartitionTable read_mbr(Disk& disk) {
  PartitionTable t;
  auto entries = mbr_entries(disk, 0);
  if (!entries) return t;
  t.kind = TableKind::mbr;
  t.sector_size = kMbrSector;
  std::optional<MbrEntry> extended;
  for (int i = 0; i < kMbrPrimaries; ++i) {
    const MbrEntry& e = (*entries)[i];
    t.partitions.push_back(mbr_partition(disk, i + 1, e, 0));
    if (is_extended(e.type) && !extended && e.start != 0) extended = e;
  }
  // The boot record, and each link of the chain of logical partitions.
  std::vector<Span> table_sectors = {{0, kMbrSector}};
  if (extended) read_logical(disk, extended->start, extended->count, t, table_sectors);
  bool any = std::any_of(t.partitions.begin(), t.partitions.end(),
                         [](const Partition& p) { return p.use != PartitionUse::empty; });
  if (!any) return PartitionTable{};
  mark_overlaps(t, table_sectors);
  return t;
}

}  // namespace

PartitionTable read_partition_table(Disk& disk) {
  PartitionTable mbr = read_mbr(disk);
  PartitionTable pc98 = read_pc98(disk);
  if (usable_count(mbr) != usable_count(pc98)) {
    return usable_count(mbr) > usable_count(pc98) ? mbr : pc98;
  }
  if (pc98.kind != TableKind::none && pc98_hint(disk)) return pc98;
  return mbr.kind != TableKind::none ? mbr : pc98;
}

const Partition* find_partition(const PartitionTable& table, int number) {
  for (const Partition& p : table.partitions) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

}  // namespace qx::dos::fat
