// Member names as an archive stores them, and what they become: the key a member is asked for
// by, its path below the destination, and its text in messages. The names are read from the
// header's own bytes (the archive library's names are lower-cased and split at every 0x5C, a
// Shift-JIS trail byte included), each by the system that wrote it (text/archive_names.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/archive_names.hpp"
#include "text/host/iconv_converter.hpp"

namespace qxlha {

// The name fields of a member header, as stored, and what else of the header the names need.
struct StoredName {
  std::string name;     // the file name (at levels 0 and 1 it may hold a whole path)
  std::string dir;      // the directory name header, its parts ended by 0xFF
  std::string comment;  // what follows a NUL in the file name field
  std::optional<std::string> utf16_name;  // the UTF-16 file name header, little-endian
  std::optional<std::string> utf16_dir;   // the UTF-16 directory name header
  unsigned char os_id = 0;                // 0 at level 0, which has no OS byte
  std::uint8_t attributes = 0x20;         // DOS attributes: the 0x40 header, else byte 19
};

inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;

// The name fields of a member header of level 0 to 3, from the header's bytes.
StoredName stored_name_of(std::span<const unsigned char> header, int level);

// Why a member's path is not unpacked.
enum class Unsafe { none, upward, control };

struct HostPath {
  std::vector<std::string> parts;  // below the destination, host names
  Unsafe unsafe = Unsafe::none;
};

class NameText {
 public:
  // The member's name after the last "\" or "/", in Shift-JIS, upper-cased as qx upper-cases:
  // the key that the name qx asks for is compared with.
  std::string match_key(const StoredName& stored);
  // The key of a name asked for on the command line (host text), or nothing when it is no
  // legal 8.3 name.
  std::optional<std::string> requested_key(std::string_view asked);
  // A key as a host file name.
  std::string host_name(std::string_view key);
  // The member's path below the destination as host names: empty parts and "." left out, so
  // a leading separator is dropped, and so is a drive ("A:") at the start of the path; a ":"
  // elsewhere is an ordinary byte. A ".." part or a control character makes it unsafe.
  HostPath host_parts(const StoredName& stored);
  // The member names a directory: its name ends in a separator.
  bool ends_in_separator(const StoredName& stored);
  // The member's path for messages and the list: one "/" between its parts, printable.
  std::string shown(const StoredName& stored);
  // The comment stored after the name, printable (empty when there is none).
  std::string shown_comment(const StoredName& stored);

 private:
  // The parts of the directory field and then of the name field, in UTF-8, split at every
  // separator ("/", "\", 0xFF); a field that begins or ends with one has an empty part there.
  std::vector<std::vector<std::string>> fields_in_utf8(const StoredName& stored);
  std::vector<std::string> parts_in_utf8(std::string_view field, bool utf16, unsigned char os);

  qx::cp932::IconvConverter converter_;
};

}  // namespace qxlha
