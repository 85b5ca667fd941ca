/*
 * Makes disk images for the tests and takes them apart again. FAT volumes are made, filled, read
 * and checked by mkfs.fat, mtools and fsck.fat, all started through run_tool; a failing tool
 * throws, except in fsck_clean, which returns the verdict. Other functions work on bytes in
 * memory: they wrap a volume in an FDI, NHD or D88 container or put it behind a partition table,
 * and some undo that. A typical path makes a volume file, copies files in, reads it as bytes,
 * wraps it and writes it out.
 */
#include "unit/dos/fat/image_builder.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace qx::test {
namespace {

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void must(int code, const std::vector<std::string>& argv, const std::string& output) {
  if (code != 0) throw std::runtime_error(argv[0] + " failed: " + output);
}

}  // namespace

// Runs the tool and returns its exit code, or -1 when the pipe or the start fails or a signal ends
// it. What it prints on stdout and stderr arrives joined in output.
int run_tool(const std::vector<std::string>& argv, std::string* output) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  // A tool that asks a question reads end of file here instead of waiting for an answer.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_text = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "MTOOLS_SKIP_CHECK=1",
                                       "LC_ALL=C"};
  std::vector<char*> env;
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go before the loop: while it is open, read would never report
  // the end. The output is read to its end before waitpid, since a child that fills the pipe would
  // otherwise block and never exit.
  close(pipe_fds[1]);
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  close(pipe_fds[0]);
  if (output != nullptr) *output = text;
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void make_fat(const std::string& path, std::uint32_t kib, const std::vector<std::string>& options) {
  std::vector<std::string> argv = {"mkfs.fat", "-C", "-i", "12345678"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(path);
  argv.push_back(std::to_string(kib));
  std::string out;
  // mkfs.fat -C refuses a file that exists, so an old image goes first; a missing one is fine.
  unlink(path.c_str());
  must(run_tool(argv, &out), argv, out);
}

// 77 cylinders of 2 heads, 8 sectors and 1024 bytes make 1,261,568 bytes, the 1232 KiB passed on.
void make_2hd(const std::string& path, const std::string& label) {
  std::vector<std::string> options = {"-S",  "1024", "-s", "1",  "-f",   "2",  "-r",
                                      "192", "-F",   "12", "-M", "0xFE", "-g", "2/8"};
  if (!label.empty()) options.insert(options.end(), {"-n", label});
  make_fat(path, 1232, options);
}

void mcopy_in(const std::string& image, const std::string& host, const std::string& target) {
  std::vector<std::string> argv = {"mcopy", "-m", "-o", "-i", image, host, target};
  std::string out;
  must(run_tool(argv, &out), argv, out);
}

std::string mtype(const std::string& image, const std::string& source) {
  std::vector<std::string> argv = {"mcopy", "-n", "-i", image, source, "-"};
  std::string out;
  must(run_tool(argv, &out), argv, out);
  return out;
}

void mmd(const std::string& image, const std::string& dir) {
  std::vector<std::string> argv = {"mmd", "-i", image, dir};
  std::string out;
  must(run_tool(argv, &out), argv, out);
}

// With -n fsck.fat changes nothing in the image. A tool that cannot be started gives -1 and so
// counts as not clean.
bool fsck_clean(const std::string& image, std::string* report) {
  std::string out;
  int code = run_tool({"fsck.fat", "-n", "-v", image}, &out);
  if (report != nullptr) *report = out;
  return code == 0;
}

// The header needs at least 32 bytes, for the fields up to offset 28. Only whole cylinders are
// kept: cyls is rounded down and bytes past the last full cylinder are dropped, so the size in the
// header matches the data.
Bytes fdi_of(const Bytes& disk, Geometry g, std::uint32_t header) {
  Bytes out(header, 0);
  std::uint32_t cyls =
      static_cast<std::uint32_t>(disk.size() / (g.sector_size * g.sectors * g.heads));
  put32(out, 4, 0x90);
  put32(out, 8, header);
  put32(out, 12, cyls * g.sector_size * g.sectors * g.heads);
  put32(out, 16, g.sector_size);
  put32(out, 20, g.sectors);
  put32(out, 24, g.heads);
  put32(out, 28, cyls);
  out.insert(
      out.end(), disk.begin(),
      disk.begin() + static_cast<std::ptrdiff_t>(cyls * g.sector_size * g.sectors * g.heads));
  return out;
}

Bytes nhd_of(const Bytes& disk, Geometry g) {
  Bytes out(512, 0);
  std::memcpy(out.data(), "T98HDDIMAGE.R0", 15);
  std::uint32_t cyls =
      static_cast<std::uint32_t>(disk.size() / (g.sector_size * g.sectors * g.heads));
  put32(out, 0x110, 512);
  put32(out, 0x114, cyls);
  put16(out, 0x118, g.heads);
  put16(out, 0x11A, g.sectors);
  put16(out, 0x11C, g.sector_size);
  out.insert(out.end(), disk.begin(), disk.end());
  return out;
}

// order lists the sector numbers as they are stored in each track and needs g.sectors entries;
// empty means 1, 2, 3 and so on. drop leaves out the sector stored first in the last track.
Bytes d88_of(const Bytes& disk, Geometry g, const std::vector<int>& order, bool drop) {
  // 0x20 bytes of header and 164 track offsets of 4 bytes: 32 + 656 = 688 = 0x2B0. A track without
  // data keeps offset 0, where raw_of_d88 stops.
  Bytes out(0x2B0, 0);
  out[0x1B] = 0x20;  // 2HD
  std::size_t track_bytes = static_cast<std::size_t>(g.sector_size) * g.sectors;
  std::size_t tracks = disk.size() / track_bytes;
  int n = 0;
  // The size code counts doublings from 128: 1024 gives 3.
  for (std::uint32_t s = 128; s < g.sector_size; s <<= 1) ++n;
  for (std::size_t t = 0; t < tracks; ++t) {
    put32(out, 0x20 + 4 * t, static_cast<std::uint32_t>(out.size()));
    for (std::uint32_t k = 0; k < g.sectors; ++k) {
      int r = order.empty() ? static_cast<int>(k) + 1 : order[k];
      if (drop && t == tracks - 1 && k == 0) continue;
      Bytes h(16, 0);
      h[0] = static_cast<std::uint8_t>(t / 2);
      h[1] = static_cast<std::uint8_t>(t % 2);
      h[2] = static_cast<std::uint8_t>(r);
      h[3] = static_cast<std::uint8_t>(n);
      put16(h, 4, drop && t == tracks - 1 ? g.sectors - 1 : g.sectors);
      put16(h, 14, g.sector_size);
      out.insert(out.end(), h.begin(), h.end());
      // The data follows the sector number, not the storage place: with r = 5 and 1024-byte
      // sectors it starts 4096 bytes into the track.
      auto from =
          disk.begin() + static_cast<std::ptrdiff_t>(t * track_bytes + (r - 1) * g.sector_size);
      out.insert(out.end(), from, from + g.sector_size);
    }
  }
  put32(out, 0x1C, static_cast<std::uint32_t>(out.size()));
  return out;
}

Bytes partitioned(const Bytes& volume, Geometry g) {
  std::size_t cylinder = static_cast<std::size_t>(g.sector_size) * g.sectors * g.heads;
  // Rounded up: a volume of one and a half cylinders takes 2, and the disk 3, since cylinder 0
  // holds the IPL and the table.
  std::size_t cyls = (volume.size() + cylinder - 1) / cylinder;
  Bytes disk((cyls + 1) * cylinder, 0);
  disk[0] = 0xEB;  // an IPL: no parameter block
  disk[1] = 0x0A;
  std::memcpy(disk.data() + 4, "IPL1", 4);
  std::size_t at = g.sector_size;  // the second sector
  // An unused entry, then an entry of another system, then the DOS partition.
  Bytes other(32, 0);
  other[0] = 0x14;
  other[1] = 0xC4;
  put16(other, 10, static_cast<std::uint32_t>(cyls + 5));  // past the disk's end
  put16(other, 14, static_cast<std::uint32_t>(cyls + 5));
  std::copy(other.begin(), other.end(), disk.begin() + static_cast<std::ptrdiff_t>(at + 32));
  Bytes dos(32, 0);
  dos[0] = 0xA0;
  dos[1] = 0xA1;
  put16(dos, 10, 1);  // cylinder 1, head 0, sector 0
  put16(dos, 14, static_cast<std::uint32_t>(cyls));
  std::memcpy(dos.data() + 16, "MS-DOS          ", 16);
  std::copy(dos.begin(), dos.end(), disk.begin() + static_cast<std::ptrdiff_t>(at + 64));
  std::copy(volume.begin(), volume.end(), disk.begin() + static_cast<std::ptrdiff_t>(cylinder));
  return disk;
}

// Writes only the IPL and the table; the cylinders that the entries name stay zero. Entries are
// stored as given, without a check against the disk's size.
Bytes pc98_disk(Geometry g, std::uint32_t cylinders, const std::vector<Pc98Entry>& entries) {
  std::size_t cylinder = static_cast<std::size_t>(g.sector_size) * g.sectors * g.heads;
  Bytes disk(cylinders * cylinder, 0);
  disk[0] = 0xEB;
  disk[1] = 0x0A;
  std::memcpy(disk.data() + 4, "IPL1", 4);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Pc98Entry& e = entries[i];
    std::size_t at = g.sector_size + 32 * i;
    disk[at] = e.system;
    disk[at + 1] = e.type;
    put16(disk, at + 10, e.first_cylinder);
    put16(disk, at + 14, e.last_cylinder);
    std::string name = e.name;
    name.resize(16, ' ');
    std::memcpy(disk.data() + at + 16, name.data(), 16);
  }
  return disk;
}

// at is the byte offset of the sector that holds the table. Four entries fill bytes 446 to 509; a
// fifth would run into the signature. The other bytes of an entry are left as they are.
void put_mbr(Bytes& disk, std::size_t at, const std::vector<MbrEntry>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::size_t e = at + 446 + 16 * i;
    disk[e + 4] = entries[i].type;
    put32(disk, e + 8, entries[i].start);
    put32(disk, e + 12, entries[i].count);
  }
  disk[at + 510] = 0x55;
  disk[at + 511] = 0xAA;
}

// Formats inside a file that exists already, so there is no -C and no unlink as in make_fat.
// offset is in bytes and has to be a multiple of 512, since mkfs.fat counts it in sectors:
// 1,048,576 becomes 2048.
void make_fat_at(const std::string& disk, std::uint64_t offset, std::uint32_t kib,
                 const std::vector<std::string>& options) {
  std::vector<std::string> argv = {"mkfs.fat", "-i", "12345678",
                                   "--offset=" + std::to_string(offset / 512), "-h",
                                   std::to_string(offset / 512)};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(disk);
  argv.push_back(std::to_string(kib));
  std::string out;
  must(run_tool(argv, &out), argv, out);
}

// mtools takes a byte offset after @@, so the result serves as the image for mcopy_in, mtype and
// mmd.
std::string at_offset(const std::string& disk, std::uint64_t offset) {
  return disk + "@@" + std::to_string(offset);
}

std::string cut_out(const std::string& from, std::uint64_t offset, std::uint64_t size,
                    const std::string& to) {
  Bytes all = read_bytes(from);
  if (offset + size > all.size()) throw std::runtime_error("cut_out past the end of " + from);
  write_bytes(to, Bytes(all.begin() + static_cast<std::ptrdiff_t>(offset),
                        all.begin() + static_cast<std::ptrdiff_t>(offset + size)));
  return to;
}

// Undoes partitioned, given the same geometry: skips cylinder 0 and, by volume_bytes, leaves out
// the fill after the volume.
Bytes volume_of(const Bytes& disk, Geometry g, std::size_t volume_bytes) {
  std::size_t cylinder = static_cast<std::size_t>(g.sector_size) * g.sectors * g.heads;
  return Bytes(disk.begin() + static_cast<std::ptrdiff_t>(cylinder),
               disk.begin() + static_cast<std::ptrdiff_t>(cylinder + volume_bytes));
}

}  // namespace qx::test

namespace qx::test {

// Undoes d88_of: each sector goes to the place its number gives, whatever the stored order.
Bytes raw_of_d88(const Bytes& d88, Geometry g) {
  auto le32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(d88[at] | d88[at + 1] << 8 | d88[at + 2] << 16 |
                                      d88[at + 3] << 24);
  };
  Bytes out;
  for (std::size_t t = 0; t < 164; ++t) {
    std::size_t at = le32(0x20 + 4 * t);
    if (at == 0) break;
    // Grown with zeros, so a sector the image lacks, as with drop, reads as zeros.
    out.resize((t + 1) * g.sectors * g.sector_size);
    std::size_t count = d88[at + 4] | d88[at + 5] << 8;
    for (std::size_t k = 0; k < count; ++k) {
      std::size_t r = d88[at + 2];
      std::size_t size = d88[at + 14] | d88[at + 15] << 8;
      std::copy_n(
          d88.begin() + static_cast<std::ptrdiff_t>(at + 16), size,
          out.begin() + static_cast<std::ptrdiff_t>((t * g.sectors + r - 1) * g.sector_size));
      at += 16 + size;
    }
  }
  return out;
}

}  // namespace qx::test
