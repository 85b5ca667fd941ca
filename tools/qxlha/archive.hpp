// An LZH archive read member by member through Debian's liblhasa: each member's header, and its
// data unpacked into a file with its length and CRC checked.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

extern "C" {
#include <lhasa.h>
}

namespace qxlha {

// `cut`: the member's first bytes up to the limit asked for, the rest left out (and unchecked).
enum class Unpacked { ok, cut, unknown_method, corrupt, write_failed };

class Archive {
 public:
  // Opens a regular file; valid() tells, with errno set when it is false.
  explicit Archive(const std::string& path);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool valid() const { return reader_ != nullptr; }
  // The archive file's permission bits: what is unpacked from it is no more readable.
  mode_t permissions() const { return permissions_; }
  // The next member's header, or null at the end of the members that can be read. The header
  // stays valid until the next call.
  const LHAFileHeader* next();
  // Unpacks the current member's data into `fd` (errno set after write_failed), at most `limit`
  // bytes: a member longer than that is cut there. A member of a Macintosh archive may carry a
  // MacBinary prefix, which the library leaves out: its data is then shorter than the header
  // says, and is checked by the library itself.
  Unpacked unpack_into(int fd, std::uint64_t limit = UINT64_MAX);

  static bool is_directory(const LHAFileHeader& header);
  static bool is_link(const LHAFileHeader& header) { return header.symlink_target != nullptr; }
  static std::span<const unsigned char> raw_bytes(const LHAFileHeader& header) {
    return {header.raw_data, header.raw_data_len};
  }

 private:
  // The library's own check of the current member's data, read again from a second reader.
  bool library_check() const;

  std::string path_;
  mode_t permissions_ = 0600;
  std::size_t index_ = 0;  // of the current member, counted from 1
  std::FILE* file_ = nullptr;
  LHAInputStream* stream_ = nullptr;
  LHAReader* reader_ = nullptr;
  LHAFileHeader* current_ = nullptr;
};

}  // namespace qxlha
