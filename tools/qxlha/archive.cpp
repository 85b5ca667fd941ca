/*
 * Reads an LZH archive through liblhasa, building descriptor, FILE, input stream and reader in
 * turn, each on the one before. After valid() holds, next() moves to a member and unpack_into()
 * copies its data out, counting and summing it to compare with the header. A Macintosh member that
 * comes up short is checked through a second Archive on the same path.
 */
#include "archive.hpp"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "crc16.hpp"

namespace qxlha {
namespace {

// The MacBinary header before a Macintosh file's data.
constexpr std::size_t kMacBinaryPrefix = 128;

// Opens for reading without waiting on a FIFO or taking a terminal; only a regular file.
int open_regular(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  // Testing the open descriptor, not the path, means the file judged is the file read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Archive::Archive(const std::string& path) : path_(path) {
  int fd = open_regular(path);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0) permissions_ = st.st_mode & 0777;
  file_ = fdopen(fd, "rb");
  if (file_ == nullptr) {
    close(fd);
    return;
  }
  stream_ = lha_input_stream_from_FILE(file_);
  if (stream_ != nullptr) reader_ = lha_reader_new(stream_);
  // Directories come once, as they stand in the archive; nothing is set on them afterwards.
  if (reader_ != nullptr) lha_reader_set_dir_policy(reader_, LHA_READER_DIR_PLAIN);
  if (reader_ == nullptr) errno = ENOMEM;
}

Archive::~Archive() {
  // Reverse order of creation: the reader uses the stream, and the stream uses the FILE.
  if (reader_ != nullptr) lha_reader_free(reader_);
  if (stream_ != nullptr) lha_input_stream_free(stream_);
  if (file_ != nullptr) std::fclose(file_);
}

const LHAFileHeader* Archive::next() {
  current_ = lha_reader_next_file(reader_);
  if (current_ != nullptr) ++index_;
  return current_;
}

bool Archive::is_directory(const LHAFileHeader& header) {
  return std::strcmp(header.compress_method, LHA_COMPRESS_TYPE_DIR) == 0 && !is_link(header);
}

Unpacked Archive::unpack_into(int fd, std::uint64_t limit) {
  if (current_ == nullptr) return Unpacked::corrupt;
  if (lha_decoder_for_name(current_->compress_method) == nullptr) return Unpacked::unknown_method;
  std::array<unsigned char, 64 * 1024> buffer;
  Crc16 crc;
  std::uint64_t total = 0;
  while (total < limit) {
    // With a limit of 100000, a full first read of 65536 leaves at most 34464 to ask for.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit - total));
    std::size_t n = lha_reader_read(reader_, buffer.data(), want);
    if (n == 0) break;
    if (!write_all(fd, buffer.data(), n)) return Unpacked::write_failed;
    crc.add(std::span(buffer).first(n));
    total += n;
  }
  // Comes before the CRC test because the stored CRC covers the whole member; one exactly as long
  // as the limit is still checked in full.
  if (total == limit && current_->length > limit) return Unpacked::cut;
  if (total == current_->length && crc.value() == current_->crc) return Unpacked::ok;
  // For a header length of 1128, a total up to 1000 passes here, while 1001 is corrupt.
  const bool prefix_left_out =
      current_->os_type == LHA_OS_TYPE_MACOS && total + kMacBinaryPrefix <= current_->length;
  return prefix_left_out && library_check() ? Unpacked::ok : Unpacked::corrupt;
}

bool Archive::library_check() const {
  Archive again(path_);
  if (!again.valid()) return false;
  // The first reader has already used up the data, so the new one takes index_ steps to reach the
  // same member.
  for (std::size_t i = 0; i < index_; ++i) {
    if (again.next() == nullptr) return false;
  }
  return lha_reader_check(again.reader_, nullptr, nullptr) != 0;
}

}  // namespace qxlha
