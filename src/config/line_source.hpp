// The lines of a configuration file, as the text-mode reader gives them: each read takes at
// most 1,023 bytes of a line (its "\n" included when the line ends within them), so a longer
// line comes in pieces. The readers parse from any source: a file or bytes in memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "dos/text_file.hpp"

namespace qx::config {

inline constexpr std::size_t kLineBuffer = 1024;  // 1,023 bytes of a line and a NUL

class LineSource {
 public:
  virtual ~LineSource() = default;
  // Like fgets: at most `size` - 1 bytes of the next line, then a NUL. False at the end.
  virtual bool read_line(char* buffer, std::size_t size) = 0;
};

// The lines of an open text-mode file.
class TextFileLines : public LineSource {
 public:
  explicit TextFileLines(dos::TextReader& reader) : reader_(reader) {}
  bool read_line(char* buffer, std::size_t size) override {
    return reader_.read_line(buffer, size);
  }

 private:
  dos::TextReader& reader_;
};

// The lines of bytes in memory, split at "\n" only: no other byte is changed.
class MemoryLines : public LineSource {
 public:
  explicit MemoryLines(std::string_view bytes) : bytes_(bytes) {}
  bool read_line(char* buffer, std::size_t size) override;

 private:
  std::string_view bytes_;
};

}  // namespace qx::config
