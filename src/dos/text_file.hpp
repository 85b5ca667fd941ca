// Text-mode files on top of the DOS file services, as the DOS runtime's text mode reads and
// writes them: reading ends at the first Ctrl-Z (0x1A); CR LF and LF end a line (a lone CR
// stays a byte of the line); writing ends each line with CR LF. A file whose bytes are UTF-8
// text (see utf8::looks_like_text), or begins with a byte-order mark, is converted to Shift-JIS
// as it is read (the mark dropped); a character that CP932 cannot hold becomes "？".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dos/dos.hpp"

namespace qx::dos {

class TextReader {
 public:
  explicit TextReader(Dos& dos) : dos_(dos) {}
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // 0 or a DOS error number.
  Status open(const char* path);
  // Like fgets: at most `size` - 1 bytes of the next line, its "\n" included when the line
  // ends within them, then a NUL. A longer line is returned in pieces. False at the end, and
  // when a read fails (then `failed`).
  bool read_line(char* buffer, std::size_t size);
  // Whether the lines ended because a read failed, not at the end of the file.
  bool failed() const { return failed_; }
  void close();

 private:
  bool fill();

  Dos& dos_;
  int handle_ = -1;
  bool utf8_ = false;
  bool at_end_ = false;
  bool failed_ = false;
  std::string pending_;  // bytes read (converted when utf8_) and not yet returned
  std::size_t pending_pos_ = 0;
};

class TextWriter {
 public:
  explicit TextWriter(Dos& dos) : dos_(dos) {}
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates or empties the file; 0 or a DOS error number.
  Status create(const char* path, std::uint8_t attr = 0);
  // Creates a new file; 80 when the name is taken.
  Status create_new(const char* path, std::uint8_t attr = 0);
  // A new file of the directory `dir` (ending in "\\") as a copy makes it (Dos::create_unique),
  // named by `path` until it is put in its place, with the permission bits `permissions`.
  Status create_unique(const char* dir, std::string& path, std::uint16_t permissions = kNewFileBits);
  // Writes `text`, each "\n" as CR LF. 0 or a DOS error number (a short write is kDiskFull).
  Status write(std::string_view text);
  // 0 or a DOS error number.
  Status close();

 private:
  Dos& dos_;
  int handle_ = -1;
};

}  // namespace qx::dos
