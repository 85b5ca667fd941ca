#include "dos/text_file.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "text/cp932.hpp"
#include "text/utf8.hpp"

namespace qx::dos {
namespace {

constexpr std::size_t kProbeBytes = 64 * 1024;  // the bytes that decide whether a file is UTF-8
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr char kCtrlZ = 0x1A;

// CR LF becomes LF; a lone CR stays.
void append_lines(std::string_view bytes, std::string& out) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out.push_back(bytes[i]);
  }
}

}  // namespace

TextReader::~TextReader() { close(); }

Status TextReader::open(const char* path) {
  close();
  Status error = dos_.open(path, ShareMode::compatible, handle_);
  if (error != kOk) {
    handle_ = -1;
    return error;
  }
  // Not cleared: a short file touches only the bytes it fills.
  const auto probe = std::make_unique_for_overwrite<char[]>(kProbeBytes);
  std::size_t count = 0;
  std::uint32_t position = 0;
  error = dos_.read(handle_, probe.get(), kProbeBytes, count);
  if (error == kOk) error = dos_.seek(handle_, 0, SeekOrigin::start, position);
  if (error != kOk) {
    close();
    return error;
  }
  std::string_view bytes(probe.get(), count);
  bytes = bytes.substr(0, bytes.find(kCtrlZ));
  // A byte-order mark says UTF-8 and is no text of its own.
  if (bytes.starts_with(utf8::kByteOrderMark)) {
    utf8_ = true;
    error = dos_.seek(handle_, utf8::kByteOrderMark.size(), SeekOrigin::start, position);
    if (error != kOk) close();
    return error;
  }
  utf8_ = utf8::looks_like_text(bytes);
  return kOk;
}

bool TextReader::fill() {
  const auto raw = std::make_unique_for_overwrite<char[]>(kChunkBytes);
  std::size_t count = 0;
  if (dos_.read(handle_, raw.get(), kChunkBytes, count) != kOk) {
    failed_ = true;
    at_end_ = true;
    return false;
  }
  if (count == 0) {
    at_end_ = true;
    return false;
  }
  std::string_view bytes(raw.get(), count);
  std::size_t z = bytes.find(kCtrlZ);
  if (z != std::string_view::npos) {
    bytes = bytes.substr(0, z);
    at_end_ = true;
  }
  if (!at_end_) {
    // Keep a character cut by the chunk, and a CR that may begin CR LF, for the next read.
    std::size_t held = utf8_ ? utf8::incomplete_tail(bytes) : 0;
    if (held < bytes.size() && bytes[bytes.size() - held - 1] == '\r') ++held;
    if (held > 0 && held < bytes.size()) {
      std::uint32_t position = 0;
      if (dos_.seek(handle_, -static_cast<std::int64_t>(held), SeekOrigin::current, position) ==
          kOk) {
        bytes.remove_suffix(held);
      }
    }
  }
  if (pending_pos_ > 0) {
    pending_.erase(0, pending_pos_);
    pending_pos_ = 0;
  }
  if (utf8_) {
    std::string converted;
    // A character Shift-JIS cannot hold is shown as the replacement: the text stays readable.
    (void)dos_.process().converter().from_utf8(bytes, converted, cp932::kFullWidthQuestion);
    append_lines(converted, pending_);
  } else {
    append_lines(bytes, pending_);
  }
  return true;
}

// The line keeps its LF, except a last line that has none. A longer line comes in pieces: with
// size 5, "abcdefg\n" gives "abcd", then "efg\n".
bool TextReader::read_line(char* buffer, std::size_t size) {
  if (size == 0 || handle_ < 0) return false;
  std::size_t room = size - 1;
  while (true) {
    // Taken anew on each turn, because fill() changes pending_ and may move its storage.
    std::string_view rest = std::string_view(pending_).substr(pending_pos_);
    std::size_t nl = rest.find('\n');
    std::size_t take = 0;
    if (nl != std::string_view::npos && nl + 1 <= room) {
      take = nl + 1;
    } else if (rest.size() >= room || (at_end_ && !rest.empty())) {
      take = std::min(rest.size(), room);
    } else if (at_end_) {
      return false;
    } else {
      // The result can be ignored: at the end or on failure fill() sets at_end_, which ends this
      // loop.
      fill();
      continue;
    }
    std::copy_n(rest.data(), take, buffer);
    buffer[take] = '\0';
    pending_pos_ += take;
    return true;
  }
}

void TextReader::close() {
  // A file opened for reading loses nothing when its close fails.
  if (handle_ >= 0) (void)dos_.close(handle_);
  handle_ = -1;
  utf8_ = false;
  at_end_ = false;
  failed_ = false;
  pending_.clear();
  pending_pos_ = 0;
}

TextWriter::~TextWriter() { (void)close(); }  // too late to tell anyone

Status TextWriter::create(const char* path, std::uint8_t attr) {
  (void)close();  // a file still open is given up: what its close says is for its own writer
  Status error = dos_.create(path, attr, handle_);
  if (error != kOk) handle_ = -1;
  return error;
}

Status TextWriter::create_new(const char* path, std::uint8_t attr) {
  (void)close();  // as in create
  Status error = dos_.create_new(path, attr, handle_);
  if (error != kOk) handle_ = -1;
  return error;
}

Status TextWriter::create_unique(const char* dir, std::string& path, std::uint16_t permissions) {
  (void)close();  // as in create
  Status error = dos_.create_unique(dir, permissions, handle_, path);
  if (error != kOk) handle_ = -1;
  return error;
}

Status TextWriter::write(std::string_view text) {
  if (handle_ < 0) return kInvalidHandle;
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  std::size_t count = 0;
  Status error = dos_.write(handle_, out.data(), out.size(), count);
  if (error != kOk) return error;
  return count < out.size() ? kDiskFull : kOk;
}

Status TextWriter::close() {
  if (handle_ < 0) return kOk;
  Status error = dos_.close(handle_);
  handle_ = -1;
  return error;
}

}  // namespace qx::dos
