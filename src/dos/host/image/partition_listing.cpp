/*
 * Builds a text report on a disk image without mounting it. list_partitions opens the image for
 * reading, finds its container layout, and then reports either one FAT volume on the whole disk,
 * nothing usable, or a table with a row for each partition that is not empty. The helpers turn
 * sizes, usability and stored names into column text. An image with nothing usable on it is still
 * a success; only one that cannot be opened or laid out gives false.
 */
#include "dos/host/image/partition_listing.hpp"

#include <cstdio>

#include "dos/fat/disk.hpp"
#include "dos/fat/partition_table.hpp"
#include "dos/fat/volume_location.hpp"
#include "dos/host/image/shared_image.hpp"

namespace qx::dos::host {
namespace {

// The values go through C variable arguments, so strings must be passed as c_str() and integers in
// the exact width the form names. Text beyond 255 bytes is cut off.
std::string format(const char* form, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, form, values...);
  return text;
}

const char* container_name(fat::Container c) {
  switch (c) {
    case fat::Container::fdi_hdi: return "FDI/HDI";
    case fat::Container::nhd: return "NHD";
    case fat::Container::d88: return "D88";
    case fat::Container::raw: break;
  }
  return "raw";
}

// Bytes as KiB, MiB or GiB with one decimal.
std::string size_text(std::uint64_t bytes) {
  const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  // The bound on `unit` keeps the index inside the array, so huge sizes stay in TiB. For example
  // 1474560 bytes are 1440 KiB, divided once more to 1.40625 and shown as "1.4 MiB"; 512 bytes
  // show as "0.5 KiB".
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  return format("%.1f %s", value, units[unit]);
}

const char* use_text(fat::PartitionUse use) {
  switch (use) {
    case fat::PartitionUse::usable: return "yes";
    case fat::PartitionUse::empty: return "no (empty)";
    case fat::PartitionUse::extended: return "no (holds logical partitions)";
    case fat::PartitionUse::not_fat: return "no (no FAT volume)";
    case fat::PartitionUse::past_end: return "no (past the image's end)";
  }
  return "no";
}

// A partition that could be a drive but overlaps: a drive only read, and why.
std::string usable_text(const fat::Partition& p) {
  // Overlap is mentioned only for a partition that could otherwise be a drive; the others keep
  // their own reason. The read only wording matches ImageDrives::open, which mounts overlapping
  // volumes write protected.
  if (p.use != fat::PartitionUse::usable || p.overlap == fat::Overlap::none) {
    return use_text(p.use);
  }
  if (p.overlap == fat::Overlap::table) return "read only (overlaps the table)";
  return format("read only (overlaps %d)", p.overlapped);
}

// The stored name in UTF-8; control bytes become '?' first, so none reaches the terminal.
std::string name_text(std::string sjis, cp932::Converter& converter) {
  for (char& c : sjis) {
    auto b = static_cast<unsigned char>(c);
    // These values are never the second byte of a Shift-JIS pair, so replacing them cannot break a
    // character.
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  std::string out = converter.to_utf8(sjis, "?");
  std::string clean;
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto b = static_cast<unsigned char>(out[i]);
    // C1 controls (U+0080..U+009F) in UTF-8: C2 80..C2 9F.
    if (b == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0) {
      clean += '?';
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      clean += '?';
    } else {
      clean += out[i];
    }
  }
  return clean;
}

}  // namespace

bool list_partitions(const std::string& host, cp932::Converter& converter, std::string& out,
                     std::string& error) {
  // No lock is taken, so an image can be listed while a drive or another program holds it.
  std::shared_ptr<SharedImage> image = SharedImage::open_read_only(host);
  if (!image) {
    error = "cannot open the image file";
    return false;
  }
  ImageView view(image, 0);
  std::optional<fat::DiskLayout> layout = fat::read_layout(view);
  if (!layout) {
    error = "cannot read the image file";
    return false;
  }
  fat::Disk disk(view, *layout);
  out = format("container: %s, %llu bytes of disk\n", container_name(layout->kind),
               static_cast<unsigned long long>(disk.size()));
  std::optional<fat::VolumePlace> whole = fat::locate_volume(disk, 0);
  // Asked for 0, locate_volume may also answer with the first FAT partition of a divided disk.
  // Only partition 0 in the answer means the whole disk is the volume; otherwise the table is
  // listed.
  if (whole && whole->partition == 0) {
    out += format("no partition table: the whole disk is one FAT%d volume (usable)\n",
                  whole->layout.bits);
    return true;
  }
  fat::PartitionTable table = fat::read_partition_table(disk);
  if (table.kind == fat::TableKind::none) {
    out += "no partition table and no FAT volume: not usable\n";
    return true;
  }
  if (table.kind == fat::TableKind::pc98) {
    out += format("PC-9801 partition table (%u-byte sectors, %u heads, %u sectors per track)\n",
                  table.sector_size, table.heads, table.sectors_per_track);
  } else {
    out += "IBM PC partition table (master boot record, 512-byte sectors)\n";
  }
  out += format("%3s  %-20s %12s %10s  %-30s %s\n", "no", "type", "start", "size", "usable",
                "name");
  for (const fat::Partition& p : table.partitions) {
    // Numbers come from the table and are not counted here, so skipped entries leave gaps and the
    // printed numbers stay the ones used to open a partition.
    if (p.use == fat::PartitionUse::empty) continue;
    // The column widths must match those of the heading above. A row without a name ends in
    // padding, which is trimmed afterwards.
    std::string row = format("%3d  %-20s %12llu %10s  %-30s %s", p.number, p.type.c_str(),
                             static_cast<unsigned long long>(p.offset), size_text(p.size).c_str(),
                             usable_text(p).c_str(), name_text(p.name, converter).c_str());
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  return true;
}

}  // namespace qx::dos::host
