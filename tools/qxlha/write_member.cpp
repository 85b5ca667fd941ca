#include "write_member.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "crc16.hpp"
#include "dos/host/dos_time.hpp"
#include "lh5_encoder.hpp"
#include "member_header.hpp"

namespace qxlha {
namespace {

constexpr std::size_t kReadChunk = 256 * 1024;

bool write_at(int fd, off_t& offset, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    offset += n;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool write_text_at(int fd, off_t offset, const std::string& text) {
  return write_at(fd, offset,
                  {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

// Reads the whole file from its start, handing each piece to `take`; the count read, or
// nothing after a read error.
template <typename Take>
std::optional<std::uint64_t> read_all(int fd, Take&& take) {
  std::vector<unsigned char> buffer(kReadChunk);
  std::uint64_t total = 0;
  off_t at = 0;
  while (true) {
    ssize_t n = pread(fd, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return total;
    at += n;
    total += static_cast<std::uint64_t>(n);
    if (!take(std::span<const unsigned char>(buffer.data(), static_cast<std::size_t>(n)))) {
      return std::nullopt;
    }
  }
}

MemberFields fields_of(int level, const MemberSource& source) {
  MemberFields f;
  f.level = level;
  const qx::dos::host::DosStamp stamp = qx::dos::host::pack_time(source.mtime);
  f.dos_date = stamp.date;
  f.dos_time = stamp.time;
  f.unix_time = source.mtime < 0 ? 0 : static_cast<std::uint32_t>(source.mtime);
  f.attributes = source.attributes;
  f.dirs = source.dirs;
  f.name = source.name;
  f.directory = source.directory;
  if (source.directory) f.method = "-lhd-";
  return f;
}

}  // namespace

Written write_member(int archive_fd, off_t* offset, int level, const MemberSource& source) {
  MemberFields fields = fields_of(level, source);
  std::optional<std::string> header = member_header(fields);
  if (!header) return Written::name_too_long;
  const off_t start = *offset;
  if (source.directory) {
    // No data: the header is the whole member.
    if (!write_text_at(archive_fd, start, *header)) {
      const int error = errno;
      if (ftruncate(archive_fd, start) != 0) {
        // the next member or the end mark is written over it, as below
      }
      errno = error;
      return Written::write_failed;
    }
    *offset = start + static_cast<off_t>(header->size());
    return Written::ok;
  }
  const off_t data_start = start + static_cast<off_t>(header->size());
  off_t end = data_start;
  bool write_ok = true;
  auto fail = [&](Written why) {
    const int error = errno;
    // What was written of the member goes; if it cannot, the next member or the end mark
    // is written over it, and the archive is cut at its end.
    if (ftruncate(archive_fd, start) != 0) {
      // nothing more to do here: see above
    }
    errno = error;
    return why;
  };

  // Packed first; given up as soon as the packed data are no smaller than the file.
  Crc16 crc;
  bool gave_up = false;
  Lh5Encoder encoder([&](std::span<const unsigned char> bytes) {
    write_ok = write_ok && write_at(archive_fd, end, bytes);
  });
  std::optional<std::uint64_t> original = read_all(source.fd, [&](auto piece) {
    crc.add(piece);
    encoder.add(piece);
    gave_up = end - data_start >= static_cast<off_t>(source.size);
    return write_ok && !gave_up;
  });
  if (!write_ok) return fail(Written::write_failed);
  if (!original && !gave_up) return fail(Written::read_failed);
  if (original) {
    encoder.finish();
    if (!write_ok) return fail(Written::write_failed);
    if (*original > 0xFFFFFFFFu) return fail(Written::changed);
    fields.method = "-lh5-";
    fields.crc = crc.value();
    fields.original = static_cast<std::uint32_t>(*original);
  }
  if (gave_up || static_cast<std::uint64_t>(end - data_start) >= *original) {
    // Stored as it is.
    if (ftruncate(archive_fd, data_start) != 0) return fail(Written::write_failed);
    end = data_start;
    Crc16 stored_crc;
    std::optional<std::uint64_t> stored = read_all(source.fd, [&](auto piece) {
      stored_crc.add(piece);
      write_ok = write_at(archive_fd, end, piece);
      return write_ok;
    });
    if (!write_ok) return fail(Written::write_failed);
    if (!stored) return fail(Written::read_failed);
    if ((original && *stored != *original) || *stored > 0xFFFFFFFFu) return fail(Written::changed);
    fields.method = "-lh0-";
    fields.crc = stored_crc.value();
    fields.original = static_cast<std::uint32_t>(*stored);
  }
  fields.packed = static_cast<std::uint32_t>(end - data_start);
  header = member_header(fields);
  if (!header || !write_text_at(archive_fd, start, *header)) return fail(Written::write_failed);
  *offset = end;
  return Written::ok;
}

}  // namespace qxlha
